#pragma once
// The game's physics layers and which of them touch. Named at fixed numbers (Define is idempotent);
// the level builder and every template use these numbers, so masks on templates and in level
// files agree.

#include "platform/physics/Layers.h"

namespace tt::game {

struct GameLayers {
    static constexpr int kDefault = Layers::kDefault;
    /// Loose pieces of destructible walls and crates.
    static constexpr int kDestructableWall = 1;
    static constexpr const char* kDestructableWallName = "Destructable Wall";
    static constexpr int kTile = 2;
    static constexpr int kTrain = 3;     // the head car
    static constexpr int kFollower = 4;  // tail cars
    static constexpr int kStickman = 5;  // the player's soldiers
    static constexpr int kEnemy = 6;     // enemy troops and the giant
    static constexpr int kRecruit = 7;   // idle recruits on the track
    static constexpr int kGate = 8;
    static constexpr int kObstacle = 9;
    static constexpr int kWall = 10;
    static constexpr int kBonus = 11;  // bonus-phase elements and track gems
    /// Breakable walls: apart from kWall, whose colliders take away the tile under them.
    static constexpr int kBreakableWall = 12;

    /// Names the layers and sets the collision matrix; safe to call again. The composition root
    /// calls it at start.
    static void Define();
    static LayerMask Mask(int layer) { return LayerMask::Of(layer); }
};

}  // namespace tt::game
