#pragma once
// Blueprints of the bonus phase and the track's collectables: crates, milestones, the pyramid,
// jump pads, ramps, the chest and gems, built in code from primitive meshes and kept in the
// engine's template registry. Level files place them by kind and set their fields by name.

namespace tt {
class GameObject;
}

namespace tt::game {

namespace templates {
/// A crate that kills the soldiers running into it and breaks at the third hit (BonusCrateTrigger).
inline constexpr const char* kBonusCrate = "Bonus Crate";
/// A mark across the bonus lane worth myVal gems (BonusMilestoneTrigger).
inline constexpr const char* kMilestone = "Milestone";
/// A pyramid of 5, 4, 3, 2 and 1 places with a last row of 2 (PyramidTrigger).
inline constexpr const char* kPyramid = "Pyramid";
/// A pad lifting soldiers to targetJumpY (JumpTrigger).
inline constexpr const char* kJumpPad = "Jump Pad";
/// A ramp soldiers hop over (RampTrigger).
inline constexpr const char* kRamp = "Ramp";
/// The chest that ends the bonus phase (ChestTrigger).
inline constexpr const char* kChest = "Chest";
/// A gem on the track (GemTrigger).
inline constexpr const char* kGem = "Gem";
inline constexpr const char* kGemPickup = "Gem Pickup";
}  // namespace templates

/// Registers every bonus template not yet in the engine's registry (safe to call again).
void RegisterBonusTemplates();

// One builder a template; each returns a new, unregistered template.
/// Root at ground level: a solid 1 x 1 x 1 box on the bonus layer, a CrashCrate with the whole
/// crate and eight fractured pieces (inactive, with bodies).
GameObject* MakeBonusCrateTemplate();
/// A trigger band 6 wide and 1 tall across the lane, a platform strip and a value sign.
GameObject* MakeMilestoneTemplate();
/// Places stand on the local +z face of a 6-unit trigger block, rows rising 2 apart.
GameObject* MakePyramidTemplate();
GameObject* MakeJumpPadTemplate();
GameObject* MakeRampTemplate();
/// A chest with a lid that the animation state "Chest Open" swings up, and its confetti.
GameObject* MakeChestTemplate();
GameObject* MakeGemTemplate(GameObject* pickup);
GameObject* MakeGemPickupTemplate();

}  // namespace tt::game
