#pragma once
// The checks of a whole level once its parts are read: the grid pitch, one start on one tile,
// gates on tiles, final gates that swipes reach, and the largest army the gates can make.

#include <functional>
#include <string>

#include "game/content/LevelFile.h"

namespace tt::game {

/// What the reader found on the way that the checks need besides the description.
struct ShapeInput {
    int mapLine = 1;
    int pitchLine = 0;
    float trainStep = 1.5f;
    int initialArmy = -1;  // -1: the train's own default
    int initialArmyLine = 0;
};

using ProblemSink = std::function<void(int line, std::string message)>;

/// Runs the checks, reporting each problem to `problem`, and sets the start cell of `desc`.
/// Time grows with the map's cells times its side, and linearly with the placements.
void CheckLevelShape(LevelDesc& desc, const ShapeInput& in, const ProblemSink& problem);

}  // namespace tt::game
