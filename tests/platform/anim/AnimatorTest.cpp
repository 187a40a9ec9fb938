// Animator: triggers and blends, events once per loop, speed and enable, rebind and clones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

using namespace tt;

namespace {

// Drives Animators with small controllers built here and checks the bone transforms, state names
// and event calls that come out. A controller's pose functions fill one BonePose per named bone
// from the rest pose and loop time, and the Animator writes these to the child transforms of those
// names. Most tests step time by hand with Advance; the freeze test goes through engine.Frame.
// EventLog sits beside the Animator and records what each event call saw. A bone's rest must be
// set before the controller is, because SetController binds and poses at once. The last tests
// compare units stepped together with units stepped alone.
class EventLog : public Component, public AnimationEventReceiver {
    TT_COMPONENT(EventLog)
public:
    void OnAnimationEvent(std::string_view f) override {
        calls.emplace_back(f);
        // Reads the loop time during the call, so `at[i]` is where the animator stood when
        // `calls[i]` arrived; the two vectors grow together.
        const Animator* a = gameObject()->GetComponent<Animator>();
        at.push_back(a->normalizedTime());
        // Runs after both records are made, so a handler that switches state cannot change the
        // logged time. The check matters because calling an empty std::function throws.
        if (onEvent) onEvent();
    }
    std::vector<std::string> calls;
    std::vector<float> at;
    std::function<void()> onEvent;
};

// One bone, "Arm", turned about z: state "A" holds 10 degrees, "B" turns 0..360 over its loop.
std::shared_ptr<AnimatorController> TestController() {
    auto c = std::make_shared<AnimatorController>();
    c->bones = {"Arm"};
    AnimatorState a;
    a.name = "A";
    // Writes rotation only. The position channel stays at rest, which the blend test relies on
    // when it expects y to remain 1.
    a.pose = [](const PoseContext& ctx, std::span<BonePose> out) {
        out[0].rotation = ctx.rest[0].rotation * math::Euler(0, 0, 10);
    };
    AnimatorState b;
    b.name = "B";
    b.length = 1.f;
    // Rotation ignores the rest pose, so z is 360 times the loop time: 0.25 gives 90 degrees.
    // Position is an offset from rest, so with a rest x of 0 the arm's x equals the loop time.
    b.pose = [](const PoseContext& ctx, std::span<BonePose> out) {
        out[0].rotation = math::Euler(0, 0, 360.f * ctx.normalizedTime);
        out[0].position = ctx.rest[0].position + Vec3(ctx.normalizedTime, 0, 0);
    };
    b.events.push_back({0.25f, "Quarter"});
    AnimatorState once;
    once.name = "Once";
    once.length = 0.5f;
    once.loop = false;
    once.next = "A";
    once.nextBlend = 0.1f;
    // Placed at the very end of a state that does not loop, so it has to fire in the same advance
    // that leaves for "A".
    once.events.push_back({1.f, "End"});
    c->states = {a, b, once};
    c->defaultState = "A";
    c->triggers = {{"GoA", "A"}, {"GoB", "B"}, {"Fire", "Once"}};
    c->triggerBlend = 0.2f;
    return c;
}

class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("Unit");
        arm = GameObject::Create("Arm", root->transform())->transform();
        // Must come before SetController, which captures this as the arm's rest; set later, it
        // would be overwritten or ignored by poses built on the old rest.
        arm->SetLocalPosition({0, 1, 0});
        animator = root->AddComponent<Animator>();
        animator->SetController(TestController());
        events = root->AddComponent<EventLog>();
    }
    float ArmZ() const { return arm->localEulerAngles().z; }

    // Built before SetUp runs, so an engine exists when the first object is created. The raw
    // pointers below only observe; the fixture deletes none of them.
    Engine engine;
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    EventLog* events = nullptr;
};

TEST_F(AnimatorFixture, TriggerBlendsIntoItsState) {
    EXPECT_EQ(animator->currentStateName(), "A");
    EXPECT_NEAR(ArmZ(), 10, 1e-3f) << "the default state is applied at bind";
    animator->SetTrigger("GoB");
    EXPECT_EQ(animator->currentStateName(), "B");
    EXPECT_TRUE(animator->IsInTransition());
    animator->Advance(0.1f);  // half of the 0.2 s blend: halfway between 10 and 36 degrees
    EXPECT_NEAR(ArmZ(), 23, 0.05f);
    // Halfway between A's x of 0 and B's x of 0.1 at loop time 0.1.
    EXPECT_NEAR(arm->localPosition().x, 0.05f, 1e-4f);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-4f) << "rest pose kept for channels a state leaves alone";
    // Completes the 0.2 s blend. B's clock ran during the blend, so it stands at 0.2 of its loop:
    // 0.2 × 360 = 72 degrees.
    animator->Advance(0.1f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(ArmZ(), 72, 1e-2f);

    animator->SetTrigger("GoB");  // already playing: nothing restarts
    EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-5f);
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorFixture, UnknownTriggerIsLoggedAndIgnored) {
    LogCapture log;
    animator->SetTrigger("Jump");
    EXPECT_EQ(animator->currentStateName(), "A");
    EXPECT_TRUE(log.Contains("Animator on Unit: unknown trigger \"Jump\""));
}

TEST_F(AnimatorFixture, EventsFireOncePerLoopAtTheirTime) {
    struct Case {
        float step;
        float total;
        int expected;
    };
    // Event at 0.25 of a 1 s loop: in 3.05 s it is passed at 0.25, 1.25, 2.25.
    const Case cases[] = {
        {0.01f, 3.05f, 3}, {0.1f, 3.05f, 3}, {1.f / 60.f, 0.2f, 0}, {2.5f, 2.5f, 3}, {0.3f, 1.2f, 1}};
    for (const Case& c : cases) {
        // Restarts B from 0 even when it is already playing, unlike SetTrigger. Otherwise the
        // third case would carry on from about 0.1, where the second ended, and pass 0.25 within
        // its 0.2 s.
        animator->Play("B");
        events->calls.clear();
        events->at.clear();
        // The small margin keeps rounding in the sum from adding a step. A step of 0.1 overshoots
        // 3.05 to 3.1, still short of the next event at 3.25; a step of 2.5 passes three events in
        // a single call.
        for (float t = 0; t < c.total - 1e-4f; t += c.step) animator->Advance(c.step);
        EXPECT_EQ(static_cast<int>(events->calls.size()), c.expected) << "step " << c.step;
        // The handler sees a loop time no earlier than the event and less than one step past it.
        // For the 2.5 s step that window is wider than the loop and would prove nothing.
        for (size_t i = 0; i < events->at.size(); ++i)
            if (c.step < 0.5f) {
                EXPECT_GE(events->at[i], 0.25f - 1e-4f);
                EXPECT_LT(events->at[i], 0.25f + c.step + 1e-4f);
            }
    }
}

TEST_F(AnimatorFixture, OneShotStateFiresItsEndEventOnceAndMovesOn) {
    animator->SetTrigger("Fire");
    // One second in all: 0.5 s of "Once", 0.1 s of blend, then time left in "A" in which a
    // repeated "End" would show.
    for (int i = 0; i < 60; ++i) animator->Advance(1.f / 60.f);
    EXPECT_EQ(events->calls, (std::vector<std::string>{"End"}));
    EXPECT_EQ(animator->currentStateName(), "A");

    // An event handler may set a trigger: the animator follows it.
    events->calls.clear();
    // Called from inside Advance just as "Once" is due to move on to "A" by itself, so the
    // handler's trigger has to win over `next`.
    events->onEvent = [this] { animator->SetTrigger("GoB"); };
    animator->SetTrigger("Fire");
    // About 0.67 s, which ends before B's own event could call the handler again at 0.5 + 0.25 s.
    for (int i = 0; i < 40; ++i) animator->Advance(1.f / 60.f);
    EXPECT_EQ(animator->currentStateName(), "B");
}

TEST_F(AnimatorFixture, SpeedZeroAndDisablingFreezeThePose) {
    animator->Play("B");
    // About 0.167 of B's 1 s loop; the 0.1 checked below is a loose floor showing that time moved
    // before the freeze.
    for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
    const Quat frozen = arm->localRotation();
    const float n = animator->normalizedTime();
    EXPECT_GT(n, 0.1f);

    animator->speed = 0;
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
    EXPECT_EQ(arm->localRotation(), frozen);
    EXPECT_EQ(animator->normalizedTime(), n);
    // A trigger under speed 0 switches state but its blend does not move either.
    animator->SetTrigger("GoA");
    // Half a second, well over the 0.2 s blend, so a blend that ignored speed would be finished by
    // now.
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(math::Angle(arm->localRotation(), frozen) < 1e-3f);

    animator->speed = 1;
    // Speed is back at 1, so only the enabled flag can be holding the blend here.
    animator->SetEnabled(false);
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
    EXPECT_TRUE(animator->IsInTransition());
    animator->SetEnabled(true);
    for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(ArmZ(), 10, 1e-3f);

    animator->speed = 2;  // double speed: a 0.1 s frame advances 0.2 of B's loop
    animator->Play("B");
    animator->Advance(0.1f);
    EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorFixture, RebindFindsMovedBonesAndResetsToTheDefault) {
    // The second argument is the start point in the loop, and the pose is applied without an
    // Advance: 0.5 × 360 = 180 degrees.
    animator->Play("B", 0.5f);
    EXPECT_NEAR(ArmZ(), 180, 1e-2f);
    // The bone is replaced by a new object of the same name.
    GameObject* replacement = GameObject::Create("Arm", root->transform());
    // Bones are found by name, so the old arm gives up its name before Rebind; with two children
    // called "Arm" the lookup would be ambiguous.
    arm->gameObject()->name = "OldArm";
    animator->Rebind();
    EXPECT_EQ(animator->currentStateName(), "A");
    EXPECT_NEAR(replacement->transform()->localEulerAngles().z, 10, 1e-3f);
    EXPECT_NEAR(ArmZ(), 180, 1e-2f) << "the old bone is no longer driven";

    // Starts a blend first, so the reset has both a state and a running transition to drop.
    animator->SetTrigger("GoB");
    animator->ResetToDefaultState();
    EXPECT_EQ(animator->currentStateName(), "A");
    EXPECT_FALSE(animator->IsInTransition());
}

// Two bones, each shifted +1 along x from its rest: a recaptured rest would shift it twice.
std::shared_ptr<AnimatorController> ShiftController() {
    auto c = std::make_shared<AnimatorController>();
    c->bones = {"Arm", "Leg"};
    AnimatorState s;
    s.name = "Shift";
    // `out` and `ctx.rest` share the index order of `bones`, so each bone is offset from its own
    // rest.
    s.pose = [](const PoseContext& ctx, std::span<BonePose> out) {
        for (size_t i = 0; i < out.size(); ++i) out[i].position = ctx.rest[i].position + Vec3(1, 0, 0);
    };
    c->states = {s};
    c->defaultState = "Shift";
    return c;
}

TEST_F(AnimatorFixture, ABoneThatAppearsLaterIsPosedFromItsOwnRestAndTheOthersKeepTheirs) {
    // No "Leg" exists yet, so this binds with one bone missing and must still pose the other.
    animator->SetController(ShiftController());
    EXPECT_EQ(arm->localPosition(), Vec3(1, 1, 0));
    Transform* leg = GameObject::Create("Leg", root->transform())->transform();
    leg->SetLocalPosition({0, -1, 0});
    // The arm already stands at its shifted place. Taking that as its rest would put it at (2, 1,
    // 0).
    animator->Rebind();
    EXPECT_EQ(leg->localPosition(), Vec3(1, -1, 0));
    EXPECT_EQ(arm->localPosition(), Vec3(1, 1, 0)) << "the arm's rest is the one first seen";

    // A copy made before the leg existed has no rest for it until it finds one of its own.
    GameObject* copy = Instantiate(*root);
    // Deliberately unlike the inherited rest of y = -1: had the copy captured its rest from here,
    // the leg would end at (1, -2, 0).
    copy->transform()->Find("Leg")->SetLocalPosition({0, -2, 0});
    auto* copyAnimator = copy->GetComponent<Animator>();
    copyAnimator->Rebind();
    EXPECT_EQ(copy->transform()->Find("Leg")->localPosition(), Vec3(1, -1, 0)) << "the rest came along";
    EXPECT_EQ(copy->transform()->Find("Arm")->localPosition(), Vec3(1, 1, 0));
}

TEST_F(AnimatorFixture, AControllerAssignedDirectlyIsBoundBeforeItPoses) {
    // Straight to a pose, before anything bound the bones.
    GameObject* other = GameObject::Create("Other");
    Transform* otherArm = GameObject::Create("Arm", other->transform())->transform();
    auto* direct = other->AddComponent<Animator>();
    // Writing the field skips the binding that SetController does, so the next call that poses has
    // to do it.
    direct->controller = TestController();
    direct->ResetToDefaultState();
    EXPECT_NEAR(otherArm->localEulerAngles().z, 10, 1e-3f);

    // A controller swapped under a bound animator, in a state the new one does not have, drives
    // its own bones from their rest and starts its default state.
    Transform* leg = GameObject::Create("Leg", root->transform())->transform();
    animator->Play("Once");
    // Until the next Advance the animator is in no state the new controller knows, and its state
    // name reads as empty.
    animator->controller = ShiftController();
    EXPECT_EQ(animator->currentStateName(), "");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Shift");
    EXPECT_EQ(leg->localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(arm->localPosition(), Vec3(1, 1, 0));
}

TEST_F(AnimatorFixture, AClonePlaysOnItsOwnBones) {
    animator->Play("B", 0.25f);
    GameObject* copy = Instantiate(*root);
    auto* copyAnimator = copy->GetComponent<Animator>();
    Transform* copyArm = copy->transform()->Find("Arm");
    ASSERT_NE(copyArm, nullptr);
    // A clone still bound to the original's bones would turn that arm to 180 instead of leaving it
    // at 90.
    copyAnimator->Play("B", 0.5f);
    EXPECT_NEAR(copyArm->localEulerAngles().z, 180, 1e-2f);
    EXPECT_NEAR(ArmZ(), 90, 1e-2f) << "the original is untouched";
    EXPECT_EQ(copyArm->localPosition().y, 1.f) << "rest pose carried over";
}

// A bone holds what a plain SetLocalRotation of the pose's value holds, and a pose that stays
// the same tells the bone's watchers again exactly when such a write would.
TEST(AnimatorBoneWrites, ARotationIsStoredAndReportedAsAPlainWriteWould) {
    struct Case {
        const char* name;
        Quat pose;
    };
    const Case cases[] = {
        {"unit", Quat(1, 0, 0, 0)},
        {"longer than one", Quat(2.f, 0.2f, 0.4f, 0.1f)},
        {"barely off one", math::Euler(10, 20, 30) * Quat(1.0000001f, 0, 0, 0)},
    };
    Engine engine;
    for (const Case& c : cases) {
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->bones = {"Arm"};
        AnimatorState hold;
        hold.name = "Hold";
        // The quaternion is captured by value because the function is kept in the controller.
        hold.pose = [q = c.pose](const PoseContext&, std::span<BonePose> out) { out[0].rotation = q; };
        ctrl->states = {hold};
        ctrl->defaultState = "Hold";
        GameObject* root = GameObject::Create("Unit");
        Transform* arm = GameObject::Create("Arm", root->transform())->transform();
        Transform* plain = GameObject::Create("Plain")->transform();
        root->AddComponent<Animator>()->SetController(ctrl);
        plain->SetLocalRotation(c.pose);
        EXPECT_EQ(arm->localRotation(), plain->localRotation()) << c.name;

        // Taken after both transforms hold the pose, so a later change of version comes only from
        // the repeated write.
        const uint32_t armBefore = arm->version(), plainBefore = plain->version();
        root->GetComponent<Animator>()->Advance(0.1f);
        // Mirrors a write that is skipped when the stored value already equals the pose. If
        // SetLocalRotation stores something other than it was given, the two never match and each
        // repeat writes again.
        if (plain->localRotation() != c.pose) plain->SetLocalRotation(c.pose);
        // Compares whether each version moved, not by how much, so the two counters need not
        // agree.
        EXPECT_EQ(arm->version() != armBefore, plain->version() != plainBefore) << c.name;
        EXPECT_EQ(arm->localRotation(), plain->localRotation()) << c.name;
    }
}

TEST(AnimatorControllerTest, ValidateListsEveryProblem) {
    AnimatorController c;
    c.states.resize(2);
    c.states[0].name = "A";
    c.states[1].name = "A";
    c.states[1].next = "Nowhere";
    c.states[1].events.push_back({1.5f, "Late"});
    c.defaultState = "Missing";
    c.triggers = {{"T", "Gone"}};
    // The exact text also fixes the order: problems of the states first, then the default state,
    // then the triggers, joined by "; ". A valid controller gives an empty string.
    EXPECT_EQ(
        c.Validate(),
        "duplicate state \"A\"; state \"A\" leads to unknown \"Nowhere\"; event \"Late\" of \"A\" is outside "
        "0..1; default state \"Missing\" is unknown; trigger \"T\" leads to unknown state \"Gone\"");
    EXPECT_EQ(TestController()->Validate(), "");
}

}  // namespace

namespace {

// Animators that share a controller may share an evaluated pose only when everything it depends
// on is equal: each case's unit must end where a unit animated alone ends.
TEST(AnimatorPoseSharing, EachUnitGetsThePoseOfItsOwnStateTimeBlendAndRest) {
    struct Unit {
        const char* name;
        Vec3 rest;
        const char* trigger;  // after the first advance
        float first, second;  // seconds advanced before and after the trigger
    };
    // Each unit after the twin differs from "same" in one input. "mid blend" stops 0.05 s into the
    // 0.2 s blend, and an empty trigger leaves the unit in "A".
    const Unit units[] = {
        {"same", {0, 1, 0}, "GoB", 0.1f, 0.3f},       {"same twin", {0, 1, 0}, "GoB", 0.1f, 0.3f},
        {"other rest", {0, 2, 0}, "GoB", 0.1f, 0.3f}, {"other time", {0, 1, 0}, "GoB", 0.1f, 0.35f},
        {"mid blend", {0, 1, 0}, "GoB", 0.1f, 0.05f}, {"no trigger", {0, 1, 0}, "", 0.1f, 0.3f},
    };
    auto controller = TestController();
    // With `together` set it only builds the unit and leaves stepping to the loops below;
    // otherwise it steps at once and `all` may be null. Both paths must keep the order advance,
    // trigger, advance, or the results cannot be compared.
    auto run = [&](const Unit& u, bool together, std::vector<Animator*>* all) {
        GameObject* root = GameObject::Create(u.name);
        Transform* arm = GameObject::Create("Arm", root->transform())->transform();
        arm->SetLocalPosition(u.rest);
        auto* a = root->AddComponent<Animator>();
        a->SetController(controller);
        if (together) {
            all->push_back(a);
            return arm;
        }
        a->Advance(u.first);
        if (*u.trigger) a->SetTrigger(u.trigger);
        a->Advance(u.second);
        return arm;
    };
    Engine engine;
    std::vector<Animator*> together;
    std::vector<Transform*> shared, alone;
    for (const Unit& u : units) shared.push_back(run(u, true, &together));
    // Every animator steps in the same frame, as an army does.
    for (size_t i = 0; i < together.size(); ++i) together[i]->Advance(units[i].first);
    for (size_t i = 0; i < together.size(); ++i)
        if (*units[i].trigger) together[i]->SetTrigger(units[i].trigger);
    for (size_t i = 0; i < together.size(); ++i) together[i]->Advance(units[i].second);
    for (const Unit& u : units) {
        // Without a new frame number, "same twin" could be handed the pose just evaluated for
        // "same", and the comparison would no longer be against a unit animated alone.
        ++Time::frameCount;  // alone: nothing left over from the others
        alone.push_back(run(u, false, nullptr));
    }
    for (size_t i = 0; i < std::size(units); ++i) {
        EXPECT_EQ(shared[i]->localPosition(), alone[i]->localPosition()) << units[i].name;
        EXPECT_EQ(shared[i]->localRotation(), alone[i]->localRotation()) << units[i].name;
    }
    EXPECT_NE(shared[0]->localPosition(), shared[2]->localPosition()) << "the rest pose shows through";
}

// More distinct poses in one frame than are kept: each unit still gets its own.
TEST(AnimatorPoseSharing, AFrameOfManyDistinctPosesPosesEveryUnitRight) {
    Engine engine;
    auto controller = TestController();
    constexpr int kUnits = 5000;
    std::vector<Transform*> arms;
    for (int i = 0; i < kUnits; ++i) {
        GameObject* root = GameObject::Create("Unit");
        arms.push_back(GameObject::Create("Arm", root->transform())->transform());
        auto* a = root->AddComponent<Animator>();
        a->SetController(controller);
        // Gives each unit its own loop time, from 0 to 0.9998, and poses it at once, all within
        // one frame.
        a->Play("B", static_cast<float>(i) / kUnits);
    }
    // Checked only after all units are posed, so a later pose that disturbed an earlier arm would
    // show.
    for (int i = 0; i < kUnits; ++i) {
        const float t = static_cast<float>(i) / kUnits;
        ASSERT_NEAR(arms[static_cast<size_t>(i)]->localPosition().x, t, 1e-6f) << i;
        // Measures the angle between rotations instead of comparing Euler z, which wraps: the last
        // unit stands at about 359.93 degrees, next to 0.
        ASSERT_LT(math::Angle(arms[static_cast<size_t>(i)]->localRotation(), math::Euler(0, 0, 360.f * t)),
                  1e-2f)
            << i;
    }
}

}  // namespace
