#pragma once
// The links between a level's curves and their triggers: each id names one placed curve.

#include "game/content/LevelShape.h"

namespace tt::game {

void CheckCurveLinks(const LevelDesc& desc, const ProblemSink& problem);

}  // namespace tt::game
