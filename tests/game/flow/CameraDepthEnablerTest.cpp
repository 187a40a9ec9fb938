// The depth-texture switch follows RenderDepth whenever the component is enabled or edited.

#include "CameraRigFixture.h"
#include "game/flow/CameraDepthEnabler.h"
#include "game/flow/LookAtCamera.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

class CameraDepthEnablerTest : public CameraRigWorld {};

// The flag must change inside AddComponent and SetEnabled themselves, since no frame runs before
// those checks, while an edit of RenderDepth gets one frame to take effect.
TEST_F(CameraDepthEnablerTest, TheFlagFollowsRenderDepth) {
    ASSERT_FALSE(camera->depthTextureMode);
    auto* depth = camera->gameObject()->AddComponent<CameraDepthEnabler>();
    EXPECT_TRUE(depth->RenderDepth);
    EXPECT_TRUE(camera->depthTextureMode) << "set when enabled";
    depth->RenderDepth = false;
    Frames(1);
    EXPECT_FALSE(camera->depthTextureMode) << "cleared when edited";
    depth->SetEnabled(false);
    camera->depthTextureMode = true;  // someone else's request stays while the switch is off
    Frames(1);
    EXPECT_TRUE(camera->depthTextureMode);
    // RenderDepth is still false from the earlier edit, so enabling again has to clear the flag
    // that was set by hand above.
    depth->SetEnabled(true);
    EXPECT_FALSE(camera->depthTextureMode) << "applied again when enabled";
}

TEST_F(CameraDepthEnablerTest, LookAtCameraFacesTheCameraAfterItMoved) {
    Transform* panel = GameObject::Create("Panel")->transform();
    panel->SetPosition(Vec3(3, 1, 4));
    panel->gameObject()->AddComponent<LookAtCamera>();
    // With the target at the origin and no damping, each offset is also the camera's world
    // position. Both moves happen within the single frame, so a panel turned before the camera
    // moved would still face the old place and miss the tolerance.
    for (Vec3 cameraAt : {Vec3(0, 9, -8), Vec3(5, 9, -2)}) {
        vcam->followOffset = cameraAt;
        Frames(1);
        const Vec3 toCamera = glm::normalize(camera->transform()->position() - panel->position());
        EXPECT_NEAR(glm::dot(panel->forward(), toCamera), 1.f, 1e-5f);
    }
}

}  // namespace
