// Obstacles and the motion components: kills only during the run, mover timings and easing,
// rotators on the frame and the physics step.

#include <cmath>

#include "ElementsFixture.h"
#include "game/elements/CustomRotator.h"
#include "game/elements/MovableObs.h"
#include "game/elements/Obstacle.h"
#include "game/elements/Rotate.h"
#include "game/elements/Rotator.h"
#include "game/elements/ScaleLoop.h"
#include "platform/physics/Rigidbody.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

// The box is one unit wide, so it reaches 0.5 from `at`, and it is a trigger: a soldier can move
// into it without being pushed back out.
GameObject* MakeObstacle(Vec3 at) {
    GameObject* go = GameObject::Create("Blade");
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(Vec3(1));
    box->SetTrigger(true);
    go->AddComponent<Obstacle>();
    return go;
}

// Without a Stickman the object still has the soldiers' layer and a collider, so that case shows
// that layer and overlap alone don't get it destroyed.
GameObject* MakeSoldier(Vec3 at, bool withStickman) {
    GameObject* go = GameObject::Create("Soldier");
    go->layer = kStickmanLayer;
    go->transform()->SetPosition(at);
    go->AddComponent<SphereCollider>()->SetRadius(0.2f);
    if (withStickman) go->AddComponent<Stickman>();
    return go;
}

}  // namespace

// Each row walks one soldier into a blade in a given game state. The first and last rows share
// InGame and differ only in the Stickman component, which separates the state condition from the
// component condition.
TEST(Obstacle, KillsOnlyDuringTheRun) {
    struct Case {
        GameState state;
        bool withStickman;
        bool dies;
    } cases[] = {{GameState::InGame, true, true},       {GameState::Fight, true, false},
                 {GameState::BonusCrates, true, false}, {GameState::MainMenu, true, false},
                 {GameState::Win, true, false},         {GameState::InGame, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ElementsWorld w;
        w.gm->gameState = c.state;
        MakeObstacle({0, 0, 0});
        // Held as a Ref because the object may be destroyed during the frames below; the Ref then
        // tests false, which is what the final check reads as death.
        Ref<GameObject> soldier = MakeSoldier({5, 0, 0}, c.withStickman);
        w.Frames(2);
        // At x = 5 the soldier was well clear of the box. At 0.3 its centre is inside the 0.5 half
        // width, so the overlap begins only now, with the state already set.
        soldier->transform()->SetPosition({0.3f, 0, 0});
        w.Frames(4);
        EXPECT_EQ(!soldier, c.dies);
    }
}

// Runs one full round trip, records the moment of each turning event, then compares the gaps
// between them with distance over speed and with the pauses.
TEST(MovableObs, ShuttlesWithPausesAtBothEnds) {
    ElementsWorld w;
    GameObject* go = GameObject::Create("Mover");
    // Kept inactive while the fields are filled in, so the mover sees its target and direction
    // when it is first activated.
    go->SetActive(false);
    auto* mover = go->AddComponent<MovableObs>();
    mover->objectToMove = go->transform();
    mover->direction = ObstacleMoveDir::RIGHT;
    go->SetActive(true);
    w.Frames(1);
    // The start pause can lie anywhere from 1 to 4 seconds, so it is read back after the first
    // frame and used as the expected value further down.
    const float pauseIn = mover->delayTimeIn;
    EXPECT_GE(pauseIn, 1.f);
    EXPECT_LE(pauseIn, 4.f);
    EXPECT_EQ(mover->points[1], Vec3(5, 0, 0));
    EXPECT_FLOAT_EQ(mover->totalDistance, 5.f);
    EXPECT_FLOAT_EQ(mover->speedDefault, 3.f);

    // Times at which x leaves 0, reaches 5, leaves 5 and is back at 0.
    float leftStart = -1, reachedFar = -1, leftFar = -1, backHome = -1;
    float t = 0, prev = 0;
    // The longest trip is 4 + 5/3 + 1 + 5/3, about 8.3 seconds, so 12 seconds of frames is enough.
    // An event that never happens leaves its time at -1 and fails the checks below.
    for (int i = 0; i < 60 * 12 && backHome < 0; ++i) {
        w.Frames(1);
        t += kDt;
        const float x = go->transform()->position().x;
        // Movement shows only after the frame that made it, so the departure is dated one frame
        // earlier.
        if (leftStart < 0 && x > 0) leftStart = t - kDt;
        if (reachedFar < 0 && x >= 5.f - 1e-5f) reachedFar = t;
        if (reachedFar > 0 && leftFar < 0 && x < 5.f - 1e-5f) leftFar = t - kDt;
        // Needs leftFar first, because x is also 0 during the opening pause and would otherwise
        // count as being home at once.
        if (leftFar > 0 && backHome < 0 && x <= 1e-5f) backHome = t;
        prev = x;
    }
    (void)prev;
    // Event times are only known to the frame, and each check compares a difference of them, hence
    // a margin of a few frames.
    const float tol = 2.5f * kDt;
    EXPECT_NEAR(leftStart, pauseIn, tol);
    EXPECT_NEAR(reachedFar - leftStart, 5.f / 3.f, tol);
    EXPECT_NEAR(leftFar - reachedFar, 1.f, tol);
    EXPECT_NEAR(backHome - leftFar, 5.f / 3.f, tol);
}

// The offset shifts the mover along its path but not the path itself: it starts at z = 1 + 2 = 3,
// goes back to 1, pauses there, and only then heads for 6.
TEST(MovableObs, OffsetStartsAlongThePathAndReturnsFirst) {
    ElementsWorld w;
    GameObject* go = GameObject::Create("Mover");
    go->SetActive(false);
    go->transform()->SetPosition({1, 0, 1});
    auto* mover = go->AddComponent<MovableObs>();
    mover->objectToMove = go->transform();
    mover->offset = 2.f;
    // With no noise the start pause is the same on every run, so the fixed waits below can bracket
    // its end.
    mover->inNoiseRangeUpper = 0.f;
    go->SetActive(true);
    w.Frames(1);
    EXPECT_NEAR(go->transform()->position().z, 3.f - 3.f * kDt, 1e-4f) << "pushed 2 along, then moving back";
    EXPECT_EQ(mover->points[0], Vec3(1, 0, 1));
    EXPECT_EQ(mover->points[1], Vec3(1, 0, 6));
    // Two units at speed 3 take 2/3 of a second; the extra 0.05 puts the sample just inside the
    // pause.
    w.Seconds(2.f / 3.f + 0.05f);
    EXPECT_NEAR(go->transform()->position().z, 1.f, 1e-4f) << "at the start point, pausing";
    w.Seconds(0.8f);
    EXPECT_NEAR(go->transform()->position().z, 1.f, 1e-4f);
    // About 1.25 seconds have now passed since arrival, against 0.85 at the previous sample, so
    // the pause must end between the two.
    w.Seconds(0.4f);
    EXPECT_GT(go->transform()->position().z, 1.f);
}

TEST(MovableObs, DirectionsInWorldAndLocalAxes) {
    ElementsWorld w;
    GameObject* go = GameObject::Create("Mover");
    go->SetActive(false);
    go->transform()->SetEulerAngles({0, 90, 0});  // forward is +x, right is -z
    auto* mover = go->AddComponent<MovableObs>();
    mover->objectToMove = go->transform();
    struct Case {
        ObstacleMoveDir dir;
        Vec3 world, local;
    } cases[] = {
        {ObstacleMoveDir::FORWARD, {0, 0, 1}, {1, 0, 0}}, {ObstacleMoveDir::BACKWARD, {0, 0, -1}, {-1, 0, 0}},
        {ObstacleMoveDir::LEFT, {-1, 0, 0}, {0, 0, 1}},   {ObstacleMoveDir::RIGHT, {1, 0, 0}, {0, 0, -1}},
        {ObstacleMoveDir::UP, {0, 1, 0}, {0, 1, 0}},      {ObstacleMoveDir::DOWN, {0, -1, 0}, {0, -1, 0}}};
    // The object stays inactive and no frame runs: DirectionVector is called directly and has to
    // follow the current direction and flag on each call. Up and down match in both columns
    // because a turn about y leaves that axis alone.
    for (const Case& c : cases) {
        mover->direction = c.dir;
        mover->isLocalMovement = false;
        EXPECT_TRUE(math::Approximately(mover->DirectionVector(), c.world, 1e-5f)) << static_cast<int>(c.dir);
        mover->isLocalMovement = true;
        EXPECT_TRUE(math::Approximately(mover->DirectionVector(), c.local, 1e-5f)) << static_cast<int>(c.dir);
    }
}

// With strength 2 and a linear curve the speed should drop from 3 at the start to 1.5 at the far
// point, in proportion to the distance left. Halfway, at z = 2.5, that is 1.5 + 1.5 * 0.5 = 2.25.
TEST(MovableObs, EasedSpeedHalvesTowardsTheTarget) {
    ElementsWorld w;
    GameObject* go = GameObject::Create("Mover");
    go->SetActive(false);
    auto* mover = go->AddComponent<MovableObs>();
    mover->objectToMove = go->transform();
    mover->inNoiseRangeUpper = 0.f;
    mover->delayTimeIn = 0.f;
    mover->isMoveByEase = true;
    mover->chosenEaseType = static_cast<int>(EaseCurve::Linear);
    mover->easeStrength = 2.f;
    go->SetActive(true);
    w.Frames(3);  // at the start point: pause, then head for the far point
    float lastSpeed = 1e9f;
    int samples = 0;
    while (go->transform()->position().z < 5.f - 1e-4f && samples < 600) {
        // Taken before the frame runs, because the speed used in a frame depends on where the
        // mover stood when it began.
        const float z = go->transform()->position().z;
        w.Frames(1);
        const float remaining = (5.f - z) / 5.f;
        EXPECT_NEAR(mover->speed, 1.5f + 1.5f * remaining, 1e-3f) << "at z " << z;
        EXPECT_LE(mover->speed, lastSpeed + 1e-5f);
        lastSpeed = mover->speed;
        ++samples;
    }
    // At a constant 3 the trip takes 100 frames. Slowing down to 1.5 stretches it to about 2.3
    // seconds, near 139 frames.
    EXPECT_GT(samples, 100) << "slower than the plain 5/3 s";
    EXPECT_NEAR(lastSpeed, 1.5f, 0.05f);
}

TEST(Rotators, TurnEveryFrameAboutOwnOrWorldAxes) {
    ElementsWorld w;
    GameObject* a = GameObject::Create("Rotate");
    auto* rotate = a->AddComponent<Rotate>();
    rotate->speed = 2.f;
    rotate->eulerAngles = {0, 45, 0};
    GameObject* b = GameObject::Create("Rotator world");
    // Pitched by 90 degrees so that the object's own y axis no longer matches the world's;
    // unpitched, both rotators would give the same result.
    b->transform()->SetEulerAngles({90, 0, 0});
    auto* world = b->AddComponent<Rotator>();
    world->rotateVector = {0, 90, 0};
    world->speed = 1.f;
    GameObject* c = GameObject::Create("Rotator self");
    c->transform()->SetEulerAngles({90, 0, 0});
    auto* self = c->AddComponent<Rotator>();
    self->rotateVector = {0, 90, 0};
    self->speed = 1.f;
    self->selfRotation = true;
    GameObject* d = GameObject::Create("Rotator idle");
    auto* idle = d->AddComponent<Rotator>();
    idle->rotateVector = {0, 90, 0};
    idle->speed = 1.f;
    idle->isActive = false;
    w.Frames(60);
    const float seconds = 60 * kDt;
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.f * seconds, 0.05f);
    // A turn about a world axis multiplies on the left of the start rotation, a turn about the
    // object's own axis on the right.
    const Quat expectWorld = math::AngleAxis(90.f * seconds, {0, 1, 0}) * math::Euler(90, 0, 0);
    EXPECT_LT(math::Angle(b->transform()->rotation(), expectWorld), 0.05f);
    const Quat expectSelf = math::Euler(90, 0, 0) * math::AngleAxis(90.f * seconds, {0, 1, 0});
    EXPECT_LT(math::Angle(c->transform()->rotation(), expectSelf), 0.05f);
    EXPECT_LT(math::Angle(d->transform()->rotation(), Quat(1, 0, 0, 0)), 1e-4f);
}

TEST(CustomRotator, StartAnglesAndFramePath) {
    struct Case {
        bool random, useStart, local;
        bool parentTurned;
    } cases[] = {{false, true, false, true}, {false, true, true, true}, {false, false, false, false}};
    for (const Case& c : cases) {
        ElementsWorld w;
        GameObject* parent = GameObject::Create("Parent");
        if (c.parentTurned) parent->transform()->SetEulerAngles({0, 30, 0});
        GameObject* go = GameObject::Create("Spinner", parent->transform());
        auto* r = go->AddComponent<CustomRotator>();
        r->objToRotate = go->transform();
        r->isStartByRandomRotation = c.random;
        r->isUseStartRotation = c.useStart;
        r->isStartLocalRotation = c.local;
        r->startAngle = {0, 60, 0};
        w.Frames(1);
        float expectY = c.parentTurned ? 30.f : 0.f;
        // A local start angle adds to the parent's turn, 30 + 60 = 90, while a world one replaces
        // it and gives 60. With no start angle the object just keeps its parent's yaw.
        if (c.useStart) expectY = c.local ? 90.f : 60.f;
        EXPECT_NEAR(go->transform()->eulerAngles().y, expectY, 1e-3f);
    }
    {
        ElementsWorld w;
        GameObject* centre = GameObject::Create("Centre");
        GameObject* go = GameObject::Create("Orbiter");
        go->transform()->SetPosition({2, 0, 0});
        auto* r = go->AddComponent<CustomRotator>();
        r->objToRotate = go->transform();
        r->isStartByRandomRotation = false;
        r->isUseStartRotation = false;
        r->isRotateAroundCenter = true;
        r->centerPoint = centre->transform();
        r->rotSpeed = {0, 90, 0};
        w.Frames(61);
        const Vec3 p = go->transform()->position();
        EXPECT_NEAR(math::Magnitude(p), 2.f, 1e-3f) << "orbits at its distance";
        // A positive turn about y carries +x towards -z, so z is negated to get a growing angle.
        // 57.29578 converts radians to degrees, and 61 frames at 90 degrees a second come to about
        // 91.5.
        EXPECT_NEAR(std::atan2(-p.z, p.x) * 57.29578f, 90.f * 61 * kDt, 0.1f);
    }
}

TEST(CustomRotator, BodyIgnoresItsStartAngleAndTurnsInThePhysicsStep) {
    ElementsWorld w;
    GameObject* go = GameObject::Create("Door");
    go->SetActive(false);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    go->AddComponent<BoxCollider>();
    auto* r = go->AddComponent<CustomRotator>();
    r->objToRotate = go->transform();
    r->myRb = rb;
    r->isStartByRandomRotation = false;
    r->startAngle = {0, 45, 0};
    r->rotSpeed = {0, 50, 0};
    go->SetActive(true);
    const int stepsBefore = PhysicsWorld::Current()->stats().steps;
    w.Frames(1);
    // The bound leaves room for about one physics step of spin but is far below the 45 degree
    // start angle, which would show clearly.
    EXPECT_LT(math::Angle(go->transform()->rotation(), Quat(1, 0, 0, 0)), 1.f + 1e-3f)
        << "no start angle applied";
    w.Frames(59);
    w.Frames(1);  // the last step's move lands in the transform
    // Physics steps don't line up one to one with frames, so the expected turn is worked out from
    // the steps that really ran.
    const int steps = PhysicsWorld::Current()->stats().steps - stepsBefore;
    const float turned = math::Angle(go->transform()->rotation(), Quat(1, 0, 0, 0));
    EXPECT_NEAR(turned, 50.f * Time::fixedDeltaTime * static_cast<float>(steps),
                50.f * Time::fixedDeltaTime + 1e-3f);
    // Without this, a world that never stepped would pass the check above with zero turn against
    // zero expected.
    EXPECT_GT(steps, 40);
}

// The component switches itself off and ignores rotSpeed in this mode, yet RotateToTargetAngle
// must still work while it is disabled.
TEST(CustomRotator, RotateToTargetAngleOnRequestOnly) {
    ElementsWorld w;
    GameObject* go = GameObject::Create("Door");
    auto* r = go->AddComponent<CustomRotator>();
    r->objToRotate = go->transform();
    r->isRotateToAngle = true;
    r->rotSpeed = {0, 100, 0};
    r->rotateToAngle = {0, -90, 0};
    r->rotateToAngleDuration = 0.5f;
    r->rotateToAngleEase = Ease::Linear;
    w.Seconds(1.f);
    EXPECT_FALSE(r->enabled());
    EXPECT_LT(math::Angle(go->transform()->rotation(), Quat(1, 0, 0, 0)), 1e-3f) << "still until asked";
    r->RotateToTargetAngle();
    w.Seconds(0.25f);
    // Half of the 0.5 second duration with a linear ease gives half of the 90 degrees.
    EXPECT_NEAR(math::Angle(go->transform()->localRotation(), Quat(1, 0, 0, 0)), 45.f, 2.f);
    // Runs to 0.65 seconds, past the end of the turn, so this also checks that the door stops at
    // the target.
    w.Seconds(0.4f);
    EXPECT_LT(math::Angle(go->transform()->localRotation(), math::Euler(0, -90, 0)), 1e-2f);
}

// The factor applies to the object's own scale, so a start of 2 with factor 1.5 pulses between 2
// and 2 * 1.5 = 3.
TEST(ScaleLoop, PulsesBetweenItsScaleAndTheUpperFactorOutOfStep) {
    ElementsWorld w;
    std::vector<GameObject*> pulses;
    for (int i = 0; i < 2; ++i) {
        GameObject* go = GameObject::Create("Pulse");
        go->transform()->SetLocalScale(Vec3(2));
        auto* loop = go->AddComponent<ScaleLoop>();
        loop->upperScaleFactor = 1.5f;
        loop->loopTime = 1.f;
        pulses.push_back(go);
    }
    float lo = 1e9f, hi = 0.f;
    bool differ = false;
    // Four seconds cover several loops, enough for the sampled extremes to come close to both ends
    // whatever the starting phase.
    for (int i = 0; i < 240; ++i) {
        w.Frames(1);
        const float s0 = pulses[0]->transform()->localScale().x, s1 = pulses[1]->transform()->localScale().x;
        lo = std::min(lo, s0);
        hi = std::max(hi, s0);
        // One frame with a clear gap is enough, since two pulses out of step still cross at times.
        differ = differ || std::abs(s0 - s1) > 0.05f;
        EXPECT_NEAR(pulses[0]->transform()->localScale().y, s0, 1e-5f) << "uniform";
    }
    EXPECT_NEAR(lo, 2.f, 0.05f);
    EXPECT_NEAR(hi, 3.f, 0.05f);
    EXPECT_TRUE(differ) << "independent random starts";
}
