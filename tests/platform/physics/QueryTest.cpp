// Overlap and ray queries on layer masks: what they find, in which order, and that they see
// objects moved or created by code in the same frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

using namespace tt;
using namespace tt::test;

namespace {

std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name);
    return out;
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->gameObject()->name);
    return out;
}

// A row of colliders along x: a solid box, a trigger sphere, a capsule on another layer, a
// disabled box and a sphere on an inactive object.
class QueryTest : public PhysicsFixture {
protected:
    void SetUp() override {
        other = Layers::Define("Other");
        Box("box", {0, 0, 0}, {1, 1, 1});
        Sphere("trigger", {2, 0, 0}, 0.5f, true);
        Capsule("capsule", {4, 0, 0}, 0.5f, 2, false, other);
        Box("disabled", {6, 0, 0}, {1, 1, 1})->SetEnabled(false);
        Sphere("inactive", {8, 0, 0}, 0.5f)->gameObject()->SetActive(false);
    }
    int other = -1;
};

TEST_F(QueryTest, OverlapsFollowMaskTriggersAndEnabledState) {
    const LayerMask all = LayerMask::All(), def = LayerMask::Of(0), oth = LayerMask::Of(other);
    const auto ignore = QueryTriggerInteraction::Ignore;
    const Quat turned = math::Euler(0, 45, 0);
    struct {
        const char* name;
        std::vector<Collider*> found;
        std::vector<std::string> expected;
    } cases[] = {
        {"sphere between box and trigger", physics.OverlapSphere({1, 0, 0}, 0.6f, all), {"box", "trigger"}},
        {"triggers ignored", physics.OverlapSphere({1, 0, 0}, 0.6f, all, ignore), {"box"}},
        {"capsule off the mask", physics.OverlapSphere({4, 0, 0}, 0.1f, def), {}},
        {"capsule on its layer", physics.OverlapSphere({4, 0, 0}, 0.1f, oth), {"capsule"}},
        {"disabled collider", physics.OverlapSphere({6, 0, 0}, 1, all), {}},
        {"inactive object", physics.OverlapSphere({8, 0, 0}, 1, all), {}},
        // Half extents 0.4 reach 0.4 along x unturned, 0.4 * sqrt(2) = 0.566 turned 45 degrees.
        {"box short of both", physics.OverlapBox({1, 0, 0}, {0.4f, 0.4f, 0.4f}, math::Identity(), all), {}},
        {"turned box reaches both",
         physics.OverlapBox({1, 0, 0}, {0.4f, 0.4f, 0.4f}, turned, all),
         {"box", "trigger"}},
        {"every layer",
         physics.OverlapBox({4, 0, 0}, {5, 1, 1}, math::Identity(), all),
         {"box", "trigger", "capsule"}},
    };
    for (auto& c : cases) EXPECT_EQ(Names(c.found), c.expected) << c.name;
}

TEST_F(QueryTest, RaysFollowMaskTriggersAndEnabledState) {
    const Vec3 from(-5, 0, 0), right(1, 0, 0);
    struct {
        const char* name;
        std::vector<RaycastHit> hits;
        std::vector<std::string> expected;
    } cases[] = {
        {"all, nearest first", physics.RaycastAll(from, right), {"box", "trigger", "capsule"}},
        {"default layer", physics.RaycastAll(from, right, 1e30f, LayerMask::Of(0)), {"box", "trigger"}},
        {"no triggers",
         physics.RaycastAll(from, right, 1e30f, LayerMask::All(), QueryTriggerInteraction::Ignore),
         {"box", "capsule"}},
        {"short ray", physics.RaycastAll(from, right, 6.6f), {"box", "trigger"}},
        {"from inside the box", physics.RaycastAll({0, 0, 0}, right), {"trigger", "capsule"}},
    };
    for (auto& c : cases) EXPECT_EQ(Names(c.hits), c.expected) << c.name;

    auto all = physics.RaycastAll(from, right);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NEAR(all[0].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(all[1].distance, 6.5f, 1e-4f);
    EXPECT_NEAR(all[2].distance, 8.5f, 1e-4f);
    EXPECT_EQ(all[0].normal, Vec3(-1, 0, 0));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(from, right, hit, 100, LayerMask::Of(other)));
    EXPECT_EQ(hit.collider->gameObject()->name, "capsule");
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(from, {0, 1, 0}, hit));
}

TEST_F(PhysicsFixture, ResultsComeInCreationOrderWherever) {
    // Created right to left; the order must not follow position, distance or grid cells.
    for (int i = 0; i < 6; ++i) Sphere("s" + std::to_string(i), {10.f - 3.f * i, 0, 0}, 0.5f);
    std::vector<std::string> expected = {"s0", "s1", "s2", "s3", "s4", "s5"};
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0}, 20)), expected);
    Step();
    EXPECT_EQ(Names(physics.OverlapBox({0, 0, 0}, {20, 1, 1})), expected);
}

TEST_F(PhysicsFixture, QueriesSeeWhatCodeChangedThisFrame) {
    BoxCollider* gate = Box("gate", {0, 0, 0}, {2, 2, 2}, true);
    CapsuleCollider* soldier = Capsule("soldier", {10, 0, 0}, 0.25f, 1, true);
    Step();
    EXPECT_EQ(Names(physics.OverlapBox({0, 0, 0}, {1, 1, 1})), std::vector<std::string>{"gate"});

    soldier->transform()->SetPosition({0.5f, 0, 0});
    EXPECT_EQ(Names(physics.OverlapBox({0, 0, 0}, {1, 1, 1})), (std::vector<std::string>{"gate", "soldier"}));

    // Moving the parent moves the child's collider too.
    GameObject* car = Place("car", {20, 0, 0});
    soldier->transform()->SetParent(car->transform(), false);
    soldier->transform()->SetLocalPosition({0, 0, 0});
    car->transform()->SetPosition({0, 0, 0.5f});
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0.5f}, 0.1f)),
              (std::vector<std::string>{"gate", "soldier"}));

    gate->SetSize({0.2f, 0.2f, 0.2f});
    EXPECT_EQ(Names(physics.OverlapSphere({0.5f, 0, 0}, 0.1f)), std::vector<std::string>{});

    Sphere("new", {30, 0, 0}, 1);
    EXPECT_EQ(Names(physics.OverlapSphere({30, 0, 0}, 0.1f)), std::vector<std::string>{"new"});

    // Destroyed objects stay until the end of the frame, but queries no longer report them.
    Destroy(gate->gameObject());
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0}, 0.1f)), std::vector<std::string>{});
}

// Only moved objects are posed again before a query: each way a pose can change after the
// collider was last posed must reach the physics side.
TEST_F(PhysicsFixture, QueriesSeeEveryKindOfMoveSinceTheLastPose) {
    GameObject* car = Place("car", {0, 0, 0});
    SphereCollider* soldier = Sphere("soldier", {0, 0, 0}, 0.5f, true);
    soldier->transform()->SetParent(car->transform(), false);
    GameObject* twin = Place("twin", {0, 0, 0});
    auto* first = twin->AddComponent<SphereCollider>();
    auto* second = twin->AddComponent<BoxCollider>();
    Rigidbody* body = Sphere("body", {0, 0, 0}, 0.5f)->gameObject()->AddComponent<Rigidbody>();
    body->isKinematic = true;
    Step();
    auto at = [&](Vec3 p) { return Names(physics.OverlapSphere(p, 0.1f)); };
    using Names_ = std::vector<std::string>;

    // Moved twice before a query; moved again after something else read the pose.
    car->transform()->SetPosition({10, 0, 0});
    car->transform()->SetPosition({20, 0, 0});
    EXPECT_EQ(at({20, 0, 0}), Names_{"soldier"});
    (void)soldier->transform()->position();
    car->transform()->SetPosition({30, 0, 0});
    (void)soldier->transform()->position();
    EXPECT_EQ(at({30, 0, 0}), Names_{"soldier"});

    // Off and on again: the collider comes back where its object is now.
    soldier->SetEnabled(false);
    car->transform()->SetPosition({40, 0, 0});
    soldier->SetEnabled(true);
    EXPECT_EQ(at({40, 0, 0}), Names_{"soldier"});
    car->transform()->SetPosition({50, 0, 0});
    EXPECT_EQ(at({50, 0, 0}), Names_{"soldier"});

    // One of two colliders goes; the other still follows its object.
    Destroy(first);
    Step();
    twin->transform()->SetPosition({60, 0, 0});
    EXPECT_EQ(at({60, 0, 0}), Names_{"twin"});

    // A copy moves on its own, and its original with it stays put.
    GameObject* copy = Instantiate(*car, Vec3(70, 0, 0), math::Identity());
    EXPECT_EQ(at({70, 0, 0}), Names_{"soldier"});
    copy->transform()->SetPosition({80, 0, 0});
    EXPECT_EQ(at({80, 0, 0}), Names_{"soldier"});
    EXPECT_EQ(at({50, 0, 0}), Names_{"soldier"});

    // A body moved by code is found there at once and stays there through the step.
    body->transform()->SetPosition({90, 0, 0});
    EXPECT_EQ(at({90, 0, 0}), Names_{"body"});
    Step();
    EXPECT_EQ(at({90, 0, 0}), Names_{"body"});
    (void)second;
}

TEST_F(PhysicsFixture, LayerChangeIsSeenByTheNextQuery) {
    int wall = Layers::Define("Wall");
    SphereCollider* s = Sphere("piece", {0, 0, 0}, 1, false, wall);
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.1f, LayerMask::Of(0)).size(), 0u);
    s->gameObject()->layer = 0;
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.1f, LayerMask::Of(0)).size(), 1u);
}

TEST_F(PhysicsFixture, ClosestPointOnTurnedBoxCollider) {
    // A 2 x 1 x 1 box turned 90 degrees about y: long side along world z.
    GameObject* go = Place("shape", {1, 0, 0});
    go->transform()->SetRotation(math::Euler(0, 90, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({2, 1, 1});
    auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; };
    EXPECT_TRUE(near(physics.ClosestPoint(*box, {3, 0, 0}), {1.5f, 0, 0}));
    EXPECT_TRUE(near(physics.ClosestPoint(*box, {1, 0, 5}), {1, 0, 1}));
    EXPECT_TRUE(near(physics.ClosestPoint(*box, {1.2f, 0.1f, 0.5f}), {1.2f, 0.1f, 0.5f}));  // inside
    // The same box as if it stood unturned at the origin.
    EXPECT_TRUE(near(Physics::ClosestPoint({3, 0, 3}, *box, {0, 0, 0}, math::Identity()), {1, 0, 0.5f}));
    // Scale grows the box; the centre offset moves it.
    go->transform()->SetLocalScale({1, 2, 1});
    box->SetCenter({0, 0.5f, 0});
    EXPECT_TRUE(near(physics.ClosestPoint(*box, {1, 5, 0}), {1, 2, 0}));
    EXPECT_TRUE(near(box->ClosestPointOnBounds({1, 5, 9}), {1, 2, 1}));
}

TEST(PhysicsWithoutWorld, QueriesFindNothing) {
    Engine engine;
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    auto* go = GameObject::Create("lonely");
    auto* s = go->AddComponent<SphereCollider>();
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
    EXPECT_EQ(Physics::ClosestPoint({3, 0, 0}, *s), Vec3(0.5f, 0, 0));
    // Installing picks up what already exists.
    PhysicsWorld::Install(engine);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 1u);
}

}  // namespace
