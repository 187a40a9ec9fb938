#pragma once
// The car-less crowd a level with `controller = "crowd"` starts with, in place of the train.

#include "platform/core/Math.h"

namespace tt {
class Transform;
}

namespace tt::game {

class CrowdArmy;
struct LevelDesc;

/// The crowd at `position` (its controller and army, with the file's [crowd] and [army] fields
/// set), built inactive under `parent`; its soldiers come when the level readies the army.
CrowdArmy* PlaceCrowd(const LevelDesc& desc, Vec3 position, Transform* parent);

}  // namespace tt::game
