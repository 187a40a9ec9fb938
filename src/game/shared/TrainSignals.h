#pragma once
// The player's train as the soldiers see it: it tells when it starts and stops sliding, so a
// soldier can run and idle with it without knowing the train, and what a soldier away from its
// car at a wall needs to know of it.

#include "game/shared/GameTypes.h"
#include "platform/core/Event.h"
#include "platform/nav/NavTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class TrainSignals : public Component {
public:
    /// The level's train (set while it lives), for soldiers away from their cars.
    static inline Ref<TrainSignals> live;

    Event<> movingEvent;
    Event<> stoppedEvent;
    /// Set while the train waits at a wall: swipes are refused, and soldiers away from their cars
    /// wait for it to clear before they walk home.
    bool temporaryStopSwipes = false;
    // The nav-mesh agent of a soldier walking to its car during the train's nav-mesh move.
    float snakePartsNavMeshSpeed = 6.f;
    float snakePartNavMeshStoppingDistance = 0.1f;
    float snakePartNavMeshRadius = 0.1f;
    ObstacleAvoidanceType snakeStickmanObstacleAvoidance = ObstacleAvoidanceType::None;

    /// Where leaders stand while the others break the engaged destructible wall; null without one.
    virtual Transform* LeaderWallDestination() const { return nullptr; }
    /// The way soldiers released at a wall charge: through the engaged destructible wall, else the
    /// way the train last slid (towards the wall it met).
    virtual MoveDirection WallDirection() const { return MoveDirection::UP; }
};

}  // namespace tt::game
