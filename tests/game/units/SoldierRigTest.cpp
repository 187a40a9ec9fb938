// The soldier's bones and its body and sword animations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/units/SoldierRig.h"
#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"
#include "support/Systems.h"

using namespace tt;

namespace {

// Records the names of the events the Animator sends. It is added to the object that holds the
// Animator, where the events are delivered.
class HitRelay : public Component, public AnimationEventReceiver {
    TT_COMPONENT(HitRelay)
public:
    // The name is copied into a string, because the view is only sure to be valid during the call.
    void OnAnimationEvent(std::string_view f) override { calls.emplace_back(f); }
    std::vector<std::string> calls;
};

// Builds a fresh soldier for each test. Most tests step the Animator by hand with Play and
// Advance, so a pose depends on the exact time given and not on engine frames.
class Soldier : public ::testing::Test {
protected:
    // The bones are built before the Animator gets its controller, so they exist whenever it binds
    // them by path.
    void SetUp() override {
        root = GameObject::Create("Soldier");
        rig = game::soldier::BuildRig(root->transform());
        body = root->AddComponent<Animator>();
        body->SetController(game::soldier::BodyController());
    }
    // Where the end of a hanging limb is, in the soldier's space.
    Vec3 LimbEnd(Transform* bone, float length) const {
        // The limb hangs along the bone's negative y axis. Going through world space and back into
        // the root's space makes the result independent of where the soldier stands.
        return root->transform()->InverseTransformPoint(bone->TransformPoint({0, -length, 0}));
    }
    // The bones are listed in a fixed order, so entry k is the same bone in every pose and two
    // poses can be compared entry by entry.
    std::vector<Quat> Pose() const {
        std::vector<Quat> q;
        for (Transform* t : {rig.hips, rig.spine, rig.head, rig.armL, rig.armR, rig.legL, rig.legR})
            q.push_back(t->localRotation());
        return q;
    }

    game::GameSystems systems{test::Only()};
    // Refers into systems, which must therefore be declared first: members are initialised in
    // order of declaration.
    Engine& engine = systems.engine;
    GameObject* root = nullptr;
    game::soldier::Rig rig;
    Animator* body = nullptr;
};

TEST_F(Soldier, RigStandsOnTheRootWithEveryBoneBound) {
    EXPECT_EQ(game::soldier::BodyController()->Validate(), "");
    EXPECT_EQ(game::soldier::SwordController()->Validate(), "");
    for (Transform* t : body->boundBones()) EXPECT_NE(t, nullptr);
    EXPECT_EQ(root->transform()->Find("Hips/Spine/ArmR/SwordHand"), rig.swordHand);
    body->Play("Idle", 0.f);
    EXPECT_NEAR(LimbEnd(rig.legL, game::soldier::kLegLength).y, 0.f, 0.01f) << "feet on the ground";
    // The arm's own height is read in world space and the limb end in the soldier's space. The two
    // agree because the root stays at the origin.
    EXPECT_LT(LimbEnd(rig.armR, game::soldier::kArmLength).y, rig.armR->position().y) << "arms hang down";
}

TEST_F(Soldier, EveryBodyTriggerReachesItsOwnDistinctPose) {
    const std::vector<std::string> triggers = {"Idle",    "DynIdle",      "Sword Idle", "Running",
                                               "Victory", "Sword Attack", "Walking"};
    std::vector<std::vector<Quat>> poses;
    for (const std::string& t : triggers) {
        // Each trigger is fired from the default state, so neither the state reached nor the pose
        // depends on the trigger before it.
        body->ResetToDefaultState();
        body->SetTrigger(t);
        EXPECT_EQ(body->currentStateName(), t);
        body->Advance(0.3f);  // past the blend, into the state
        EXPECT_FALSE(body->IsInTransition()) << t;
        poses.push_back(Pose());
    }
    for (size_t i = 0; i < poses.size(); ++i)
        for (size_t j = i + 1; j < poses.size(); ++j) {
            // The angles of all seven bones are summed, so two poses may share most bones and
            // still count as distinct. Seven triggers make 7 * 6 / 2 = 21 pairs.
            float diff = 0;
            for (size_t k = 0; k < poses[i].size(); ++k) diff += math::Angle(poses[i][k], poses[j][k]);
            EXPECT_GT(diff, 5.f) << triggers[i] << " vs " << triggers[j];
        }
}

TEST_F(Soldier, RunningSwingsTheLegsInOppositionForwardAlongZ) {
    body->Play("Running", 0.25f);  // quarter cycle: left leg fully forward
    EXPECT_GT(LimbEnd(rig.legL, game::soldier::kLegLength).z, 0.2f);
    EXPECT_LT(LimbEnd(rig.legR, game::soldier::kLegLength).z, -0.2f);
    EXPECT_LT(LimbEnd(rig.armL, game::soldier::kArmLength).z, 0.f) << "the arm opposite the leg swings back";
    // Half a cycle after 0.25 the legs have changed places, so the left one is now behind.
    body->Play("Running", 0.75f);
    EXPECT_LT(LimbEnd(rig.legL, game::soldier::kLegLength).z, -0.2f);
    body->Play("Victory", 0.f);
    EXPECT_GT(LimbEnd(rig.armL, game::soldier::kArmLength).y, rig.head->position().y) << "arms up";
}

TEST_F(Soldier, SwordAttackCallsTheImpactOnceAndReturnsToTheReadyStance) {
    auto* relay = root->AddComponent<HitRelay>();
    // The attack is started from the ready stance, as in a fight, after half a second to settle
    // there.
    body->SetTrigger("Sword Idle");
    body->Advance(0.5f);
    body->SetTrigger("Sword Attack");
    // A hitAt of -1 means no impact yet, so only the first one sets the time.
    float elapsed = 0, hitAt = -1;
    for (int i = 0; i < 120; ++i) {
        body->Advance(1.f / 60.f);
        elapsed += 1.f / 60.f;
        if (hitAt < 0 && !relay->calls.empty()) hitAt = elapsed;
    }
    // The loop covers 120 / 60 = 2 seconds. A single call in that time shows that the swing does
    // not repeat by itself.
    EXPECT_EQ(relay->calls, (std::vector<std::string>{game::soldier::kImpactEvent}));
    // An event is noticed only at the end of the step in which it fires, up to 1/60 s late. The
    // extra 1e-4 absorbs the rounding of the summed steps.
    EXPECT_NEAR(hitAt, game::soldier::kImpactTime, 1.f / 60.f + 1e-4f);
    EXPECT_EQ(body->currentStateName(), "Sword Idle");
    // The giant attacks again: a second impact.
    body->SetTrigger("Sword Attack");
    for (int i = 0; i < 60; ++i) body->Advance(1.f / 60.f);
    // The relay keeps its earlier call, so two in total means exactly one for the second swing.
    EXPECT_EQ(relay->calls.size(), 2u);
}

TEST_F(Soldier, SwordAnimatorDrivesTheSwordItselfAndHoldsAtSpeedZero) {
    GameObject* sword = GameObject::Create("Sword", rig.swordHand);
    auto* anim = sword->AddComponent<Animator>();
    anim->SetController(game::soldier::SwordController());
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetTrigger("Run");
    anim->Advance(0.2f);
    const Quat running = sword->transform()->localRotation();
    EXPECT_GT(math::Angle(running, math::Identity()), 1.f);
    // At speed zero a trigger may still be set, but a whole second of Advance must not move the
    // sword from its running pose.
    anim->speed = 0;
    anim->SetTrigger("Idle");
    for (int i = 0; i < 10; ++i) anim->Advance(0.1f);
    EXPECT_TRUE(math::Angle(sword->transform()->localRotation(), running) < 1e-3f);
    // Disabled and re-attached to the hand, the sword keeps whatever pose the game gives it.
    anim->SetEnabled(false);
    // The Animator is switched off before the rotation is set; while enabled it could write its
    // own pose over it. Engine frames are used here because it is the engine that must pass over a
    // disabled Animator.
    sword->transform()->SetLocalRotation(math::Identity());
    for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
    EXPECT_EQ(sword->transform()->localRotation(), math::Identity());
}

}  // namespace
