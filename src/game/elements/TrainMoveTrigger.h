#pragma once
// A pad on a tile that takes over the train when its head arrives there: a reflector walks the
// head back along its tail cars, a nav-move pad jumps the head on along the grid while the soldiers
// leave their cars and walk after it. The slide that brings the head onto the pad ends there.

#include "game/shared/GameTypes.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace tt::game {

class PlayerControllerTrain;

enum class TrainMove { NAVMESH = 0, REFLECT = 1 };

class TrainMoveTrigger : public Component {
    TT_COMPONENT(TrainMoveTrigger)
public:
    TrainMove move = TrainMove::NAVMESH;
    /// Way of the nav-mesh jump; IDLE keeps the way the train arrived.
    MoveDirection direction = MoveDirection::IDLE;

    void Update() override;
    void Visit(FieldVisitor& v) override;

    /// Whether the pad has fired for the head's current visit (it re-arms once the head leaves).
    bool IsSpent() const { return isSpent_; }

private:
    void Fire(PlayerControllerTrain& train);
    Routine Reflect(Ref<PlayerControllerTrain> train);

    bool isSpent_ = false;
};

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::TrainMove, "NAVMESH", "REFLECT");
