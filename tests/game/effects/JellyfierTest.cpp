/*
 * Tests the soft-mesh effect at two levels. Single vertices get a hand-set time step, so each
 * result can be worked out exactly, while a whole box in a running engine shows presses waking the
 * component, displacing the mesh and letting it settle. Both levels read the global clock, so the
 * vertex tests write deltaTime themselves and the world resets the clock before it builds
 * anything.
 */
#include <gtest/gtest.h>

#include "game/effects/JellyVertex.h"
#include "game/effects/Jellyfier.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/scene/Engine.h"
#include "support/Systems.h"

namespace tt::game {
namespace {

constexpr float kDt = 1.f / 60.f;

struct JellyWorld {
    JellyWorld() {
        Time::Reset();
        GameObject* go = GameObject::Create("Jelly");
        go->AddComponent<MeshFilter>(primitives::Box(Vec3(1)));
        jelly = go->AddComponent<Jellyfier>();
        jelly->bounceSpeed = 50.f;
        jelly->stiffness = 2.f;
        jelly->fallForce = 5.f;
        // One frame runs before the test body, so the component has started and gone dormant by
        // the time a test looks at it.
        engine.Frame(kDt);
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count. 2.5 s gives 150 frames even if the float
        // division lands just under it.
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) engine.Frame(kDt);
    }
    // Must stay above `engine`, because members initialise in declaration order and the reference
    // is taken from this one.
    GameSystems systems{test::Only({&SystemsOptions::routines})};
    Engine& engine = systems.engine;
    Jellyfier* jelly = nullptr;
};

TEST(JellyVertexTest, APressPushesAwayFallingOffWithTheSquaredDistance) {
    Time::deltaTime = 0.02f;
    Transform node;
    struct Case {
        Vec3 press;
        Vec3 expected;  // velocity after one press of pressure 10
    };
    // The divisor is 1 plus the squared distance. At distance 2 that is 10 / (1 + 4) = 2, and 2 x
    // 0.02 gives a speed of 0.04.
    const Case cases[] = {
        {Vec3(-1, 0, 0), Vec3(10.f / 2.f * 0.02f, 0, 0)},  // distance 1: pressure / 2 x dt
        {Vec3(0, -2, 0), Vec3(0, 10.f / 5.f * 0.02f, 0)},  // distance 2: pressure / 5 x dt
        {Vec3(0), Vec3(0)},                                // on the vertex: no direction
    };
    for (const Case& c : cases) {
        JellyVertex v(0, Vec3(0), Vec3(0), Vec3(0));
        v.ApplyPressureToVertex(node, c.press, 10.f);
        EXPECT_NEAR(glm::length(v.currentVelcoity - c.expected), 0.f, 1e-6f);
    }
}

TEST(JellyVertexTest, SpringAndDamping) {
    Time::deltaTime = 0.1f;
    JellyVertex v(3, Vec3(0), Vec3(1, 0, 0), Vec3(0));
    // The vertex sits 1 away from its rest place, so one step adds -(1 x 5 x 0.1) = -0.5.
    v.UpdateVelocity(5.f);
    EXPECT_NEAR(v.currentVelcoity.x, -0.5f, 1e-6f) << "pulled back by displacement x stiffness x dt";
    struct Case {
        float stiffness;
        float factor;
    };
    // 0 keeps the speed; stiffness x dt = 1 stops it; beyond reverses it.
    for (Case c : {Case{0.f, 1.f}, Case{10.f, 0.f}, Case{15.f, -0.5f}}) {
        JellyVertex w(0, Vec3(0), Vec3(0), Vec3(2, 0, 0));
        // The factor is 1 - stiffness x dt. For 15 that is 1 - 1.5 = -0.5, which turns a speed of
        // 2 into -1.
        w.Settle(c.stiffness);
        EXPECT_NEAR(w.currentVelcoity.x, 2.f * c.factor, 1e-6f) << c.stiffness;
    }
}

TEST(JellyfierTest, DormantUntilPressedAwakeForThreeSecondsAfterTheLatestPress) {
    JellyWorld w;
    EXPECT_FALSE(w.jelly->enabled());
    ASSERT_EQ(w.jelly->jellyVertices.size(), static_cast<size_t>(w.jelly->mesh->vertexCount()));
    w.jelly->ApplyPressureToPointCustom(Vec3(0, 0, -2), 40.f);
    EXPECT_TRUE(w.jelly->enabled());
    w.Seconds(2.f);
    w.jelly->ApplyPressureToPointCustom(Vec3(0, 0, -2), 40.f);
    // This ends 4.5 s after the first press, so a timer that the second press did not restart
    // would have run out by now.
    w.Seconds(2.5f);
    EXPECT_TRUE(w.jelly->enabled()) << "2.5 s after the second press";
    w.Seconds(0.6f);
    EXPECT_FALSE(w.jelly->enabled());
}

TEST(JellyfierTest, APressMovesTheMeshAndTheSpringsBringItBack) {
    JellyWorld w;
    // A copy, because the mesh's own vertices change while the effect runs.
    const std::vector<Vec3> rest = w.jelly->mesh->vertices();
    const uint32_t version = w.jelly->mesh->version();
    w.jelly->ApplyPressureToPointCustom(Vec3(0, 0, -1.f), 200.f);
    w.Seconds(0.1f);
    float moved = 0.f;
    for (size_t i = 0; i < rest.size(); ++i)
        moved = std::max(moved, glm::length(w.jelly->mesh->vertices()[i] - rest[i]));
    EXPECT_GT(moved, 0.01f);
    EXPECT_NE(w.jelly->mesh->version(), version) << "written back to the mesh";
    // Together with the first 0.1 s this makes 3 s, the whole waking time of one press.
    w.Seconds(2.9f);
    float left = 0.f;
    for (size_t i = 0; i < rest.size(); ++i)
        left = std::max(left, glm::length(w.jelly->mesh->vertices()[i] - rest[i]));
    EXPECT_LT(left, moved * 0.1f);
}

TEST(JellyfierTest, ContactsCloserThanTheGapPressOnce) {
    JellyWorld w;
    Collision hit;
    hit.contacts.push_back(ContactPoint{Vec3(0, 0, -0.6f)});
    // The clock is set by hand and no frame runs between the calls, so only a press can change the
    // velocity and exact comparison is sound.
    Time::time = 5.f;
    w.jelly->OnCollisionEnter(hit);
    const Vec3 after1 = w.jelly->jellyVertices[0].currentVelcoity;
    Time::time = 5.05f;
    w.jelly->OnCollisionEnter(hit);
    EXPECT_EQ(w.jelly->jellyVertices[0].currentVelcoity, after1);
    Time::time = 5.2f;
    w.jelly->OnCollisionEnter(hit);
    EXPECT_NE(w.jelly->jellyVertices[0].currentVelcoity, after1);
}

}  // namespace
}  // namespace tt::game
