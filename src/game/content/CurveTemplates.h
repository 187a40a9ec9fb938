#pragma once
// Templates of the path follower a level file places: a curve with its rider, and the tile mark
// that starts its travel.

namespace tt::game {

void RegisterCurveTemplates();

}  // namespace tt::game
