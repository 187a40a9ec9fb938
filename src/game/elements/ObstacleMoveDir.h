#pragma once
// Directions of a mover's path, in world axes or the moving object's own.

#include "platform/scene/Reflection.h"

namespace tt::game {

enum class ObstacleMoveDir { FORWARD = 0, BACKWARD = 1, LEFT = 2, RIGHT = 3, UP = 4, DOWN = 5 };

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::ObstacleMoveDir, "FORWARD", "BACKWARD", "LEFT", "RIGHT", "UP", "DOWN");
