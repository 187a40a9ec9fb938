// The coordinate locks act at the body stage: the pinned coordinate is where the camera is and
// where it aims from, and a value rewritten in play takes hold at the next frame.

#include "CameraRigFixture.h"
#include "game/flow/LockCameraX.h"
#include "game/flow/LockCameraY.h"
#include "game/flow/LockCameraZ.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

class LockCameraTest : public CameraRigWorld {};

TEST_F(LockCameraTest, EachLockPinsItsCoordinateBeforeTheAim) {
    struct Case {
        const char* lock;
        int axis;
        float byDefault;
    } cases[] = {{"LockCameraX", 0, 0.f}, {"LockCameraY", 1, 10.f}, {"LockCameraZ", 2, 10.f}};
    Transform* aim = GameObject::Create("Aim")->transform();
    aim->SetPosition(Vec3(0, 1, 6));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        VirtualCamera* cam = MakeVcam(c.lock);
        cam->priority = 20;
        cam->lookAt = aim;
        float* pinned = nullptr;
        GameObject* go = cam->gameObject();
        if (c.axis == 0) pinned = &go->AddComponent<LockCameraX>()->m_XPosition;
        if (c.axis == 1) pinned = &go->AddComponent<LockCameraY>()->m_YPosition;
        if (c.axis == 2) pinned = &go->AddComponent<LockCameraZ>()->m_ZPosition;
        EXPECT_FLOAT_EQ(*pinned, c.byDefault);
        target->SetPosition(Vec3(2, 0.5f, 3));
        for (float value : {c.byDefault, 4.f}) {
            *pinned = value;
            Frames(1);
            Vec3 expected = target->position() + cam->followOffset;
            expected[c.axis] = value;
            EXPECT_EQ(go->transform()->position(), expected);
            EXPECT_EQ(brain->transform()->position(), expected) << "the main camera is where the lock put it";
            // Aimed from the pinned position, so the aim stage saw it.
            const Vec3 toAim = glm::normalize(aim->position() - expected);
            EXPECT_NEAR(glm::dot(go->transform()->forward(), toAim), 1.f, 1e-5f);
        }
        Destroy(go);
        Frames(1);
    }
}

}  // namespace
