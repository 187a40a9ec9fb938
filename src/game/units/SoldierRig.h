#pragma once
// The soldier's bone hierarchy and its procedural animations. The rig is a tree of plain child
// transforms under the soldier's root (feet at the root's origin, facing +z):
//
//   Hips
//   ├── Spine            torso grows along +y from here
//   │   ├── Head         neck joint; the head's centre is kHeadRadius above it
//   │   ├── ArmL, ArmR   shoulders; arms hang along -y
//   │   │   └── SwordHand (under ArmR) the right hand at the end of the arm; the body does not
//   │   │                 pose it, so the sword's own animator can drive it
//   └── LegL, LegR       hip joints; legs hang along -y to the ground
//
// Templates hang their meshes on these bones; sizes below are in the root's units (the body is
// about 1.05 tall; scale the root to size the soldier).

#include <memory>

#include "platform/anim/AnimatorController.h"

namespace tt {

class Transform;

namespace game::soldier {

inline constexpr float kHipHeight = 0.45f;
inline constexpr float kTorsoLength = 0.36f;
inline constexpr float kHeadRadius = 0.11f;
inline constexpr float kArmLength = 0.30f;
inline constexpr float kLegLength = 0.43f;
inline constexpr float kShoulderWidth = 0.24f;
inline constexpr float kHipWidth = 0.14f;

/// Bone paths from the soldier's root, as the body controller binds them (all but the hand).
inline constexpr const char* kHips = "Hips";
inline constexpr const char* kSpine = "Hips/Spine";
inline constexpr const char* kHead = "Hips/Spine/Head";
inline constexpr const char* kArmL = "Hips/Spine/ArmL";
inline constexpr const char* kArmR = "Hips/Spine/ArmR";
inline constexpr const char* kSwordHand = "Hips/Spine/ArmR/SwordHand";
inline constexpr const char* kLegL = "Hips/LegL";
inline constexpr const char* kLegR = "Hips/LegR";

struct Rig {
    Transform* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* head = nullptr;
    Transform* armL = nullptr;
    Transform* armR = nullptr;
    Transform* swordHand = nullptr;
    Transform* legL = nullptr;
    Transform* legR = nullptr;
};

/// Creates the bones under `root` (live or template) at their rest pose; no meshes.
Rig BuildRig(Transform* root);

/// The body's states: "Idle" (default), "DynIdle", "Sword Idle", "Running", "Victory",
/// "Sword Attack" (one shot back to "Sword Idle", event "GiantSwordHit" at its impact, 0.5) and
/// "Walking"; each has a trigger of the same name.
std::shared_ptr<const AnimatorController> BodyController();
/// The sword's own animator (bound to the object it is on: a soldier's hand): "Idle" (default)
/// and "Run".
std::shared_ptr<const AnimatorController> SwordController();

/// Name and normalised time of the body's impact event.
inline constexpr const char* kImpactEvent = "GiantSwordHit";
inline constexpr float kImpactTime = 0.5f;

}  // namespace game::soldier
}  // namespace tt
