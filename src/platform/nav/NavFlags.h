#pragma once
// Polygon flags of the baked nav mesh: the bake marks walkable polygons, queries include them.

namespace tt::nav_flags {

inline constexpr unsigned short kWalkFlag = 1;

}  // namespace tt::nav_flags
