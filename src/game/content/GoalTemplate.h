#pragma once
// The goal marker a tail car can drop out of the train onto, and its arrival puff.

#include "platform/scene/GameObject.h"

namespace tt::game {

namespace templates {
inline constexpr const char* kGoal = "Goal";
inline constexpr const char* kGoalReached = "Goal Reached";
}  // namespace templates

GameObject* MakeGoalTemplate();
GameObject* MakeGoalReachedTemplate();

}  // namespace tt::game
