// Installation, the stats line and the debug overlay.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsDebugDraw.h"

using namespace tt;
using namespace tt::test;

namespace {

// Runs a physics world through a frame and checks what it reports about itself. The drawing stub
// counts calls instead of rendering, so the overlay can be compared with the scene's colliders.
// The fixture tests share a ready engine and world, while the lifetime test builds its own engine
// so that it can watch the world end with it.
struct CountingDraw : PhysicsDebugDraw {
    int lines = 0;
    std::map<std::string, int> shapes;
    void DrawLine(Vec3, Vec3, Color) override { ++lines; }
    void DrawWireBox(Vec3 c, Quat r, Vec3 he, Color col) override {
        ++shapes["box"];
        // The base version splits the box into its 12 edges and sends each to DrawLine above;
        // without this call the line count would stay 0.
        PhysicsDebugDraw::DrawWireBox(c, r, he, col);
    }
    void DrawWireSphere(Vec3, float, Color) override { ++shapes["sphere"]; }
    void DrawWireCapsule(Vec3, Vec3, float, Color) override { ++shapes["capsule"]; }
};

TEST_F(PhysicsFixture, InstallReturnsTheSameWorld) {
    EXPECT_EQ(&PhysicsWorld::Install(engine), &physics);
    EXPECT_EQ(PhysicsWorld::Current(), &physics);
}

TEST_F(PhysicsFixture, StatsLineAndDebugDraw) {
    Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    // Its bottom at 0.5 - 0.5 = 0 just meets the ground's top at -0.5 + 0.5 = 0, and that touch
    // counts as a pair.
    Box("gate", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* ball = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    ball->gameObject()->AddComponent<Rigidbody>();
    Capsule("soldier", {3, 0, 0}, 0.25f, 1, true);
    Step();
    EXPECT_EQ(physics.StatsLine().substr(0, 63),
              "physics: bodies 1, colliders 4 (2 triggers), pairs 3 trigger / ");  // gate: ground, ball;
                                                                                   // soldier: ground
    EXPECT_EQ(physics.stats().steps, 1);
    CountingDraw draw;
    physics.DebugDraw(draw);
    EXPECT_EQ(draw.shapes, (std::map<std::string, int>{{"box", 2}, {"capsule", 1}, {"sphere", 1}}));
    EXPECT_EQ(draw.lines, 24);  // two wire boxes from the default implementation
}

TEST(PhysicsLifetime, WorldEndsWithItsEngine) {
    {
        Engine engine;
        PhysicsWorld::Install(engine);
        GameObject::Create("a")->AddComponent<SphereCollider>();
        GameObject* keep = GameObject::Create("b");
        keep->AddComponent<BoxCollider>();
        keep->AddComponent<Rigidbody>();
        // One ordinary and one persistent object are alive when the engine goes.
        DontDestroyOnLoad(keep);
        engine.Frame(Time::fixedDeltaTime);
    }
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    Engine next;
    EXPECT_NE(&PhysicsWorld::Install(next), nullptr);
}

}  // namespace
