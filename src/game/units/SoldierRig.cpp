/*
 * Builds a soldier's bone tree and supplies the functions that pose it. A pose function reads the
 * rest pose and the normalised time and writes bone offsets, keeping nothing between frames.
 * BodyController and SwordController wrap these functions in named states and triggers, build the
 * result once and hand the same const object to all callers. Poses address bones by index, so the
 * enum B, the path list in BodyController and the names given in BuildRig have to agree.
 */
#include "game/units/SoldierRig.h"

#include <cmath>

#include "platform/scene/Engine.h"

namespace tt::game::soldier {

namespace {

// The position is local to the parent, so the parent must already exist; that fixes the order of
// the calls in BuildRig.
Transform* Bone(const char* name, Transform* parent, Vec3 localPosition) {
    GameObject* go = Engine::Get().CreateObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go->transform();
}

// Controller bone order.
enum B { kBHips, kBSpine, kBHead, kBArmL, kBArmR, kBLegL, kBLegR, kBoneCount };

// Writes offsets from the rest pose and not from the last output, so poses can be evaluated at any
// time without drift. A bone that a pose function does not touch keeps what the caller put in out.
struct Pose {
    std::span<BonePose> out;
    std::span<const BonePose> rest;
    void Turn(B b, float x, float y = 0, float z = 0) {
        out[b].rotation = rest[b].rotation * math::Euler(x, y, z);
    }
    void Shift(B b, Vec3 d) { out[b].position = rest[b].position + d; }
};

// One full turn in radians: a sine of kTau times the normalised time is equal at 0 and 1, so a
// looping state has no jump at its seam.
constexpr float kTau = 2.f * math::kPi;

// Eases with zero slope at both ends, so chained segments meet without a jerk. From -70 to -170, t
// = 0.25 gives about -85.6 and t = 0.5 gives -120.
float Smooth(float a, float b, float t) {
    t = math::Clamp01(t);
    return a + (b - a) * t * t * (3 - 2 * t);
}

// Signs: a negative x turn swings a hanging limb forward (+z); a positive z turn lifts the right
// arm outwards, a negative one the left arm.

void IdlePose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    float b = std::sin(kTau * c.normalizedTime);  // one breath per loop
    p.Shift(kBHips, {0, 0.005f * b, 0});
    p.Turn(kBSpine, 2.f * b);
    p.Turn(kBHead, -1.5f * b);
    p.Turn(kBArmL, 0, 0, -6.f - 2.f * b);
    p.Turn(kBArmR, -8.f, 0, 6.f + 2.f * b);
}

void DynIdlePose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    float s = std::sin(kTau * c.normalizedTime);
    // The doubled phase dips the hips twice per loop, between 0.032 and 0.008 below rest, while
    // the spine and head sway once.
    p.Shift(kBHips, {0, -0.02f + 0.012f * std::sin(2 * kTau * c.normalizedTime), 0});
    p.Turn(kBSpine, 8.f + 3.f * s);
    p.Turn(kBHead, -6.f, 12.f * s);
    p.Turn(kBArmL, -15.f, 0, -12.f);
    p.Turn(kBArmR, -30.f + 6.f * s, 0, 12.f);
    p.Turn(kBLegL, -4.f, 0, -6.f);
    p.Turn(kBLegR, 4.f, 0, 6.f);
}

void SwordIdlePose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    float s = std::sin(kTau * c.normalizedTime);
    p.Shift(kBHips, {0, -0.03f + 0.008f * s, 0});
    p.Turn(kBSpine, 10.f + 1.5f * s);
    p.Turn(kBHead, -6.f);
    p.Turn(kBArmL, -20.f, 0, -20.f);
    p.Turn(kBArmR, -70.f + 3.f * s, 0, 15.f);
    p.Turn(kBLegL, 0, 0, -12.f);
    p.Turn(kBLegR, 0, 0, 12.f);
}

// Each arm swings against the leg on its side. A quarter into the loop s is 1: the left leg is 40
// forward and the left arm 35 back, while the right leg is 40 back and the right arm 55 forward.
void RunningPose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    float ph = kTau * c.normalizedTime;
    float s = std::sin(ph);
    p.Shift(kBHips, {0, 0.04f * std::abs(s), 0});  // a bounce on every step
    p.Turn(kBSpine, 15.f + 3.f * std::sin(2 * ph));
    p.Turn(kBHead, -10.f);
    p.Turn(kBLegL, -40.f * s);
    p.Turn(kBLegR, 40.f * s);
    p.Turn(kBArmL, 35.f * s, 0, -8.f);
    p.Turn(kBArmR, -35.f * s - 20.f, 0, 8.f);
}

void VictoryPose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    float s = std::sin(kTau * c.normalizedTime);
    // Cutting off the negative half of the sine gives one jump in the first half of the loop and a
    // rest at normal height in the second.
    p.Shift(kBHips, {0, 0.08f * std::max(0.f, s), 0});  // little jumps
    p.Turn(kBSpine, -6.f);
    p.Turn(kBHead, -12.f);
    p.Turn(kBArmL, 0, 0, -155.f - 12.f * s);
    p.Turn(kBArmR, 0, 0, 155.f + 12.f * s);
    p.Turn(kBLegL, 0, 0, -5.f);
    p.Turn(kBLegR, 0, 0, 5.f);
}

// Three segments that share their end values, so the arm runs -70, -170, -25, -70 without a jump.
// The first and last values match the base of SwordIdlePose, the state that follows, which keeps
// the blend into it small.
void SwordAttackPose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    const float t = c.normalizedTime;
    float arm, spine;
    if (t < 0.4f) {  // wind up over the head
        arm = Smooth(-70.f, -170.f, t / 0.4f);
        spine = Smooth(10.f, -6.f, t / 0.4f);
    } else if (t < kImpactTime) {  // the swing lands at the impact time
        // The down swing has only the stretch from 0.4 to 0.5: 145 degrees in a tenth of the clip.
        // It ends at kImpactTime, where the impact event is placed, so both must move together.
        arm = Smooth(-170.f, -25.f, (t - 0.4f) / (kImpactTime - 0.4f));
        spine = Smooth(-6.f, 25.f, (t - 0.4f) / (kImpactTime - 0.4f));
    } else {  // recover to the ready stance
        arm = Smooth(-25.f, -70.f, (t - kImpactTime) / (1.f - kImpactTime));
        spine = Smooth(25.f, 10.f, (t - kImpactTime) / (1.f - kImpactTime));
    }
    p.Shift(kBHips, {0, -0.03f, 0});
    p.Turn(kBSpine, spine);
    p.Turn(kBHead, -spine * 0.4f);
    p.Turn(kBArmR, arm, 0, 10.f);
    p.Turn(kBArmL, -20.f, 0, -25.f);
    p.Turn(kBLegL, -10.f, 0, -12.f);
    p.Turn(kBLegR, 10.f, 0, 12.f);
}

void WalkingPose(const PoseContext& c, std::span<BonePose> out) {
    Pose p{out, c.rest};
    float ph = kTau * c.normalizedTime;
    float s = std::sin(ph);
    p.Shift(kBHips, {0, 0.015f * std::abs(s), 0});
    p.Turn(kBSpine, 3.f);
    p.Turn(kBLegL, -22.f * s);
    p.Turn(kBLegR, 22.f * s);
    p.Turn(kBArmL, 18.f * s, 0, -5.f);
    p.Turn(kBArmR, -18.f * s, 0, 5.f);
}

AnimatorState Looping(const char* name, float length, PoseFunction f) {
    AnimatorState s;
    s.name = name;
    s.length = length;
    s.loop = true;
    s.pose = std::move(f);
    return s;
}

}  // namespace

Rig BuildRig(Transform* root) {
    Rig r;
    r.root = root;
    r.hips = Bone("Hips", root, {0, kHipHeight, 0});
    r.spine = Bone("Spine", r.hips, {0, 0.02f, 0});
    r.head = Bone("Head", r.spine, {0, kTorsoLength, 0});
    r.armL = Bone("ArmL", r.spine, {-kShoulderWidth * 0.5f, kTorsoLength - 0.04f, 0});
    r.armR = Bone("ArmR", r.spine, {kShoulderWidth * 0.5f, kTorsoLength - 0.04f, 0});
    r.swordHand = Bone("SwordHand", r.armR, {0, -kArmLength, 0});
    // The joint sits 0.45 - 0.43 = 0.02 below the hips, at 0.43 above the root. A leg 0.43 long
    // then ends at the root's origin.
    r.legL = Bone("LegL", r.hips, {-kHipWidth * 0.5f, -(kHipHeight - kLegLength), 0});
    r.legR = Bone("LegR", r.hips, {kHipWidth * 0.5f, -(kHipHeight - kLegLength), 0});
    return r;
}

std::shared_ptr<const AnimatorController> BodyController() {
    static const std::shared_ptr<const AnimatorController> body = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Soldier";
        // Same order as the enum B, because the poses index by it. The sword hand is left out, so
        // the body never writes over what the sword's animator does there.
        c->bones = {kHips, kSpine, kHead, kArmL, kArmR, kLegL, kLegR};
        c->states.push_back(Looping("Idle", 2.0f, IdlePose));
        c->states.push_back(Looping("DynIdle", 1.0f, DynIdlePose));
        c->states.push_back(Looping("Sword Idle", 1.5f, SwordIdlePose));
        c->states.push_back(Looping("Running", 0.5f, RunningPose));
        c->states.push_back(Looping("Victory", 0.8f, VictoryPose));
        AnimatorState attack = Looping("Sword Attack", 1.0f, SwordAttackPose);
        // Looping set this to true; the attack has to end for the follow-up state to take over.
        attack.loop = false;
        attack.events.push_back({kImpactTime, kImpactEvent});
        attack.next = "Sword Idle";
        attack.nextBlend = 0.2f;
        c->states.push_back(std::move(attack));
        c->states.push_back(Looping("Walking", 1.0f, WalkingPose));
        c->defaultState = "Idle";
        // Gives each state a trigger of its own name. It must follow the last push_back, or a
        // state added later would have no trigger.
        for (auto& s : c->states) c->triggers.emplace_back(s.name, s.name);
        c->triggerBlend = 0.15f;
        return c;
    }();
    return body;
}

// Drives a single bone, so its poses write out[0] only. The sway comes on top of whatever the arm
// above it is doing.
std::shared_ptr<const AnimatorController> SwordController() {
    static const std::shared_ptr<const AnimatorController> sword = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Sword";
        c->bones = {""};
        c->states.push_back(Looping("Idle", 2.0f, [](const PoseContext& ctx, std::span<BonePose> out) {
            float s = std::sin(kTau * ctx.normalizedTime);
            out[0].rotation = ctx.rest[0].rotation * math::Euler(0, 0, 3.f * s);
        }));
        c->states.push_back(Looping("Run", 0.5f, [](const PoseContext& ctx, std::span<BonePose> out) {
            float s = std::sin(kTau * ctx.normalizedTime);
            out[0].rotation = ctx.rest[0].rotation * math::Euler(12.f * s, 0, 0);
            out[0].position = ctx.rest[0].position + Vec3(0, 0.02f * std::abs(s), 0);
        }));
        c->defaultState = "Idle";
        c->triggers = {{"Idle", "Idle"}, {"Run", "Run"}};
        c->triggerBlend = 0.1f;
        return c;
    }();
    return sword;
}

}  // namespace tt::game::soldier
