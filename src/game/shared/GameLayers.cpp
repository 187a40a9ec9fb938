/*
 * Gives the physics layers their names and decides which pairs of them touch. Define first names
 * the layers, then switches off the pairs among the game's own layers, and last switches the few
 * wanted pairs back on. Since the result doesn't depend on what those pairs were before, a second
 * call ends with the same matrix.
 */
#include "game/shared/GameLayers.h"

#include <string>

#include "platform/core/Log.h"

namespace tt::game {

void GameLayers::Define() {
    struct Named {
        int layer;
        const char* name;
    };
    static constexpr Named kNames[] = {{kDestructableWall, kDestructableWallName},
                                       {kTile, "Tile"},
                                       {kTrain, "Train"},
                                       {kFollower, "Follower"},
                                       {kStickman, "Stickman"},
                                       {kEnemy, "Enemy"},
                                       {kRecruit, "Recruit"},
                                       {kGate, "Gate"},
                                       {kObstacle, "Obstacle"},
                                       {kWall, "Wall"},
                                       {kBonus, "Bonus"},
                                       {kBreakableWall, "Breakable Wall"}};
    // A refused name is only logged: the collision setup below works by number and goes ahead
    // regardless.
    for (const Named& n : kNames) {
        if (!Layers::SetName(n.layer, n.name))
            Log::Info(std::string("layer \"") + n.name + "\" cannot be number " + std::to_string(n.layer) +
                      ": layer " + std::to_string(Layers::NameToLayer(n.name)) + " holds the name");
    }
    // Tiles, gates and walls are found by queries; only these pairs need trigger events. The
    // destructible pieces keep touching everything.
    for (const Named& a : kNames)
        for (int b = kTile; b < kLayerCount; ++b)
            if (a.layer != kDestructableWall) Layers::SetCollision(a.layer, b, false);
    // These pairs must come after the clearing loop, which would otherwise switch them off again.
    // A new layer in kNames touches no layer from kTile up until it gets a line here; its pairs
    // with kDefault and kDestructableWall are left as they were.
    Layers::SetCollision(kStickman, kEnemy, true);
    Layers::SetCollision(kStickman, kObstacle, true);
    Layers::SetCollision(kEnemy, kObstacle, true);
    Layers::SetCollision(kRecruit, kTrain, true);
    Layers::SetCollision(kRecruit, kFollower, true);
    Layers::SetCollision(kRecruit, kStickman, true);
    Layers::SetCollision(kStickman, kBonus, true);
    // Soldiers push breakable walls (contact boxes and, on rigid-body walls, solid pieces).
    Layers::SetCollision(kStickman, kBreakableWall, true);
}

}  // namespace tt::game
