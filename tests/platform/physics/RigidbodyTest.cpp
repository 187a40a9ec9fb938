// Bodies against independent predictions: drag and frozen axes, the four force modes, kinematic
// moves, contacts with contact points, and bodies added and removed while the game runs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collision.h"

using namespace tt;
using namespace tt::test;

namespace {

class Driver : public Component {
    TT_COMPONENT(Driver)
public:
    std::function<void()> fixed;
    std::vector<Collision> collisions;
    void FixedUpdate() override {
        if (fixed) fixed();
    }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

constexpr float kDt = 0.02f;

Rigidbody* AddBody(Collider* c, float mass = 1, bool gravity = false) {
    auto* rb = c->gameObject()->AddComponent<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = gravity;
    return rb;
}

TEST_F(PhysicsFixture, FrozenBodySlidesUnderForceWithDrag) {
    // The temporary soldier body: drag 5, y frozen, rotation about x and z frozen.
    CapsuleCollider* c = Capsule("unit", {0, 1, 0}, 0.25f, 1);
    Rigidbody* rb = AddBody(c, 2, true);
    rb->drag = 5;
    rb->angularDrag = 5;
    rb->constraints = kFreezePositionY | kFreezeRotationX | kFreezeRotationZ;
    rb->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    auto* d = c->gameObject()->AddComponent<Driver>();
    d->fixed = [rb] {
        rb->AddForce({10, 0, 0});
        rb->AddTorque({3, 0.5f, 3});
    };
    // v' = (v + F/m dt) / (1 + drag dt); x' = x + v' dt.
    float v = 0, x = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        v = (v + 10.f / 2.f * kDt) / (1 + 5 * kDt);
        x += v * kDt;
        ASSERT_NEAR(rb->velocity.x, v, 1e-4f) << "step " << i;
        ASSERT_NEAR(c->transform()->position().x, x, 1e-3f) << "step " << i;
    }
    EXPECT_NEAR(v, 10.f / (2 * 5), 0.01f);  // terminal velocity F / (m drag)
    EXPECT_EQ(c->transform()->position().y, 1.f);
    EXPECT_EQ(rb->velocity.y, 0.f);
    // Turned only about the vertical axis.
    Vec3 up = c->transform()->up();
    EXPECT_NEAR(up.y, 1.f, 1e-5f);
    EXPECT_GT(std::fabs(rb->angularVelocity.y), 0.f);
    EXPECT_EQ(rb->angularVelocity.x, 0.f);
    EXPECT_EQ(rb->angularVelocity.z, 0.f);
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityAtTheNextStep) {
    struct {
        ForceMode mode;
        float dv;  // mass 2, push 4
    } cases[] = {
        {ForceMode::Force, 4.f / 2 * kDt},
        {ForceMode::Acceleration, 4.f * kDt},
        {ForceMode::Impulse, 4.f / 2},
        {ForceMode::VelocityChange, 4.f},
    };
    float z = 0;
    for (const auto& c : cases) {
        Rigidbody* rb = AddBody(Sphere("ball", {0, 0, z += 10}, 0.5f), 2);
        rb->velocity = {1, 0, 0};
        rb->AddForce({4, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity.x, 1.f) << "changed before the step";
        Step();
        EXPECT_NEAR(rb->velocity.x, 1.f + c.dv, 1e-5f) << static_cast<int>(c.mode);
        Vec3 before = rb->transform()->position();
        Step();  // once only
        EXPECT_NEAR(rb->velocity.x, 1.f + c.dv, 1e-5f);
        EXPECT_NEAR(rb->transform()->position().x - before.x, (1.f + c.dv) * kDt, 1e-5f);
        Destroy(rb->gameObject());
    }
}

TEST_F(PhysicsFixture, ExplosionPushesAwayWithLinearFalloff) {
    Rigidbody* near = AddBody(Sphere("near", {3, 0, 0}, 0.5f));
    Rigidbody* far = AddBody(Sphere("far", {0, 0, 7}, 0.5f));
    for (Rigidbody* rb : {near, far}) rb->AddExplosionForce(10, {0, 0, 0}, 6, 0, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(near->velocity.x, 10 * (1 - 3.f / 6), 1e-4f);
    EXPECT_NEAR(near->velocity.y, 0, 1e-5f);
    EXPECT_EQ(far->velocity, Vec3(0));
}

TEST_F(PhysicsFixture, KinematicMovePositionPushesADynamicBody) {
    BoxCollider* pusher = Box("pusher", {0, 0, 0}, {1, 1, 1});
    Rigidbody* kin = AddBody(pusher);
    kin->isKinematic = true;
    SphereCollider* ball = Sphere("ball", {1.5f, 0, 0}, 0.5f);
    Rigidbody* rb = AddBody(ball);
    auto* probe = ball->gameObject()->AddComponent<Driver>();
    auto* d = pusher->gameObject()->AddComponent<Driver>();
    d->fixed = [kin] { kin->MovePosition(kin->position() + Vec3(0.05f, 0, 0)); };
    Step(30);
    EXPECT_NEAR(pusher->transform()->position().x, 1.5f, 1e-4f);  // exactly where it was told
    EXPECT_EQ(kin->velocity, Vec3(0));
    EXPECT_GT(ball->transform()->position().x, 2.0f - 0.05f);  // pushed ahead, not passed through
    EXPECT_GT(rb->velocity.x, 0.f);
    ASSERT_EQ(probe->collisions.size(), 1u);
    EXPECT_EQ(probe->collisions[0].gameObject->name, "pusher");
    EXPECT_NEAR(probe->collisions[0].contacts.at(0).normal.x, 1.f, 0.05f);
}

TEST_F(PhysicsFixture, KinematicMoveRotationInThePhysicsStep) {
    BoxCollider* door = Box("door", {0, 0, 0}, {2, 1, 0.2f});
    Rigidbody* rb = AddBody(door);
    rb->isKinematic = true;
    auto* d = door->gameObject()->AddComponent<Driver>();
    d->fixed = [rb] { rb->MoveRotation(rb->rotation() * math::Euler(0, 90 * kDt, 0)); };
    Step(50);  // one second at 90 degrees a second
    EXPECT_NEAR(math::Angle(door->transform()->rotation(), math::Euler(0, 90, 0)), 0.f, 0.05f);
    // The collider turned with it: the door now blocks along z.
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0.9f}, 0.05f).size(), 1u);
}

TEST_F(PhysicsFixture, FallingCrateReportsOneCollisionWithContactPoints) {
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider* crate = Box("crate", {0, 2, 0}, {1, 1, 1});
    Rigidbody* rb = AddBody(crate, 1, true);
    auto* onCrate = crate->gameObject()->AddComponent<Driver>();
    auto* onGround = ground->gameObject()->AddComponent<Driver>();
    Step(150);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity.y, 0.f, 0.05f);
    ASSERT_EQ(onCrate->collisions.size(), 1u);
    ASSERT_EQ(onGround->collisions.size(), 1u);
    const Collision& c = onCrate->collisions[0];
    EXPECT_EQ(c.collider, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.relativeVelocity.y, 1.f);  // the ground comes up at the falling crate
    ASSERT_GE(c.contactCount(), 1);
    for (const ContactPoint& p : c.contacts) {
        EXPECT_NEAR(p.point.y, 0.f, 0.1f);
        EXPECT_NEAR(p.normal.y, 1.f, 1e-3f);  // away from the ground, towards the crate
        EXPECT_EQ(p.thisCollider, crate);
    }
    const Collision& g = onGround->collisions[0];
    EXPECT_EQ(g.rigidbody, rb);
    EXPECT_NEAR(g.GetContact(0).normal.y, -1.f, 1e-3f);
    EXPECT_EQ(physics.stats().contactPairs, 1);
}

TEST_F(PhysicsFixture, LayerMatrixAndLayerChangeDecideSolidContacts) {
    int crates = Layers::Define("Crate");
    BoxCollider* ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider* crate = Box("crate", {0, 0.6f, 0}, {1, 1, 1}, false, crates);
    AddBody(crate, 1, true);
    Step(30);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    // Put on a layer the ground ignores, the crate falls through.
    int ghosts = Layers::Define("Ghost");
    Layers::IgnoreCollision(ghosts, ground->gameObject()->layer);
    crate->gameObject()->layer = ghosts;
    Step(30);
    EXPECT_LT(crate->transform()->position().y, 0.f);

    // A knocked-out piece whose collider becomes a trigger falls through as well, and the ground
    // then sees it as a trigger contact.
    BoxCollider* piece = Box("piece", {3, 0.6f, 0}, {1, 1, 1});
    AddBody(piece, 1, true);
    Step(30);
    EXPECT_NEAR(piece->transform()->position().y, 0.5f, 0.05f);
    piece->SetTrigger(true);
    Step(10);
    EXPECT_LT(piece->transform()->position().y, 0.4f);
    EXPECT_EQ(physics.stats().triggerPairs, 1);
}

TEST_F(PhysicsFixture, BodyAddedAndRemovedAtRunTime) {
    // A soldier trigger gets a temporary body, is made solid, pushed, and loses the body again.
    CapsuleCollider* unit = Capsule("unit", {0, 1, 0}, 0.25f, 1, true);
    Step();
    Rigidbody* rb = unit->gameObject()->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 5;
    unit->SetTrigger(false);
    EXPECT_EQ(unit->attachedRigidbody(), rb);
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb->velocity.z, 3 / (1 + 5 * kDt), 1e-4f);
    EXPECT_GT(unit->transform()->position().z, 0.f);
    EXPECT_EQ(physics.stats().bodies, 1);

    Destroy(rb);
    unit->SetTrigger(true);
    Step();  // the body leaves at the end of this frame
    Vec3 rest = unit->transform()->position();
    Step(5);
    EXPECT_EQ(unit->transform()->position(), rest);
    EXPECT_EQ(unit->attachedRigidbody(), nullptr);
    EXPECT_EQ(physics.stats().bodies, 0);
    EXPECT_EQ(physics.OverlapSphere(rest, 0.1f).size(), 1u);

    // A body moved by code jumps there and keeps its velocity.
    Rigidbody* again = unit->gameObject()->AddComponent<Rigidbody>();
    again->useGravity = false;
    again->velocity = {1, 0, 0};
    Step();
    unit->transform()->SetPosition({10, 1, 10});
    Step();
    EXPECT_NEAR(unit->transform()->position().x, 10 + kDt, 1e-5f);
    EXPECT_EQ(again->velocity, Vec3(1, 0, 0));
}

TEST_F(PhysicsFixture, KinematicSwitchStopsForcesAndGravity) {
    BoxCollider* piece = Box("piece", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = AddBody(piece, 1, false);
    rb->isKinematic = true;
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Step(10);
    EXPECT_EQ(piece->transform()->position(), Vec3(0, 5, 0));
    // Knocked out: forces and gravity act from now on.
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->AddForce({0, 10, 0}, ForceMode::Impulse);
    rb->AddTorque({0, 10, 0}, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity.y, 10 - 9.81f * kDt, 1e-4f);
    EXPECT_GT(rb->angularVelocity.y, 0.f);
}

TEST_F(PhysicsFixture, ACloneKeepsTheSettingsButNothingPending) {
    BoxCollider* piece = Box("piece", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = AddBody(piece, 2, false);
    rb->drag = 0.5f;
    rb->velocity = {1, 0, 0};
    rb->AddForce({0, 0, 7}, ForceMode::VelocityChange);
    rb->MovePosition({0, 0, 30});
    GameObject* copy = Instantiate(*piece->gameObject(), Vec3(0, 0, 10), math::Identity());
    Rigidbody* twin = copy->GetComponent<Rigidbody>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->mass, 2.f);
    EXPECT_EQ(twin->drag, 0.5f);
    EXPECT_EQ(twin->velocity, Vec3(1, 0, 0));
    EXPECT_EQ(twin->position(), Vec3(0, 0, 10));
    Step();
    // The original's push and move were its own.
    EXPECT_NEAR(twin->velocity.z, 0.f, 1e-6f);
    EXPECT_NEAR(copy->transform()->position().z, 10.f, 1e-4f);
    EXPECT_NEAR(piece->transform()->position().z, 30.f + rb->velocity.z * kDt, 1e-4f);
    EXPECT_NEAR(rb->velocity.z, 7 / (1 + 0.5f * kDt), 1e-4f);
}

}  // namespace
