// Pointer events on world colliders: where no canvas element is under the pointer, the collider
// seen through the main camera takes the event, but only on the camera's event layers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEventData.h"

using namespace tt;

namespace {

// Taps the screen and counts which presses and clicks reach a component on a box in the world. The
// fixture puts the box on layer 5 at the origin, with the main camera 10 units in front of it, and
// each case changes the camera's event mask or the tapped point. Tap spends one frame on the press
// and one on the release, so a hit raises each counter by exactly one.
class Pressed : public Component {
    TT_COMPONENT(Pressed)
public:
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    int downs = 0;
    int clicks = 0;
};

class WorldPointer : public test::UiWorld {
protected:
    void SetUp() override {
        PhysicsWorld::Install(engine);
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition({0, 0, -10});
        cam = camObj->AddComponent<Camera>();
        GameObject* box = GameObject::Create("Box");
        box->layer = 5;
        box->AddComponent<BoxCollider>()->SetSize(Vec3(2));
        target = box->AddComponent<Pressed>();
        Frame({});
    }
    Camera* cam = nullptr;
    Pressed* target = nullptr;
};

TEST_F(WorldPointer, TheColliderUnderThePointerTakesItOnTheEventLayersOnly) {
    // The middle of the screen, (540, 960), looks straight at the box, so there only the mask
    // decides the result.
    struct Case {
        const char* what;
        LayerMask mask;
        Vec2 at;
        int taken;
    } cases[] = {
        {"every layer", LayerMask::All(), {540, 960}, 1},
        {"its own layer", LayerMask::Of(5), {540, 960}, 1},
        {"another layer", LayerMask::Of(6), {540, 960}, 0},
        {"mask cleared", LayerMask::None(), {540, 960}, 0},
        {"beside the box", LayerMask::All(), {100, 960}, 0},
    };
    for (const Case& c : cases) {
        cam->eventMask = c.mask;
        // One box serves all cases, so the counts must start again from zero.
        target->downs = target->clicks = 0;
        Tap(c.at);
        EXPECT_EQ(target->downs, c.taken) << c.what;
        EXPECT_EQ(target->clicks, c.taken) << c.what;
    }
}

}  // namespace
