#pragma once
// Enumerations shared by every subsystem of the game, with their data-file names.

#include "platform/scene/Reflection.h"

namespace tt::game {

enum class GameState {
    MainMenu = 0,
    InGame = 1,
    Lose = 2,
    Win = 3,
    Fight = 4,
    BonusCrates = 5,
    PlacingMultipliers = 6,
    Upgrading = 7
};
enum class GameMode { NORMAL = 0, MULTIPLIER_PLACEMENT = 1 };
enum class LevelType { NORMAL = 0, BOSS = 1, BONUS = 2 };
enum class DeathType { Subtractor = 0, Obstacle = 1, Boss = 2, DestructableWall = 3, BonusCrate = 4 };
enum class MoveDirection { UP = 0, DOWN = 1, RIGHT = 2, LEFT = 3, IDLE = 4 };
enum class PlayerABGroup { Control = 0, ab_end_jump = 1, BreakableCrates = 2 };
enum class GearType { Sword = 0, Helmet = 1 };

/// Soldiers the player's army holds at most; gates that would pass it add only up to it.
inline constexpr int kMaxArmyCount = 5000;

const char* ToString(GameState s);
const char* ToString(LevelType t);

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::GameState, "MainMenu", "InGame", "Lose", "Win", "Fight", "BonusCrates",
              "PlacingMultipliers", "Upgrading");
TT_ENUM_NAMES(tt::game::GameMode, "NORMAL", "MULTIPLIER_PLACEMENT");
TT_ENUM_NAMES(tt::game::LevelType, "NORMAL", "BOSS", "BONUS");
TT_ENUM_NAMES(tt::game::DeathType, "Subtractor", "Obstacle", "Boss", "DestructableWall", "BonusCrate");
TT_ENUM_NAMES(tt::game::MoveDirection, "UP", "DOWN", "RIGHT", "LEFT", "IDLE");
TT_ENUM_NAMES(tt::game::PlayerABGroup, "Control", "ab_end_jump", "BreakableCrates");
TT_ENUM_NAMES(tt::game::GearType, "Sword", "Helmet");
