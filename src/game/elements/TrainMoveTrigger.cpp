#include "game/elements/TrainMoveTrigger.h"

#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameManager.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"

namespace tt::game {

namespace {

// A tile is a cell of the grid; anything nearer than half a cell is this pad's tile.
constexpr float kSameTile = 0.5f;
constexpr float kArrived = 0.01f;
constexpr const char* kNavMove = "MoveOnMapByNavMesh";
constexpr const char* kReflector = "HitReflector";

float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void TrainMoveTrigger::Visit(FieldVisitor& v) {
    v("move", move);
    v("direction", direction);
}

void TrainMoveTrigger::Update() {
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    if (!train || !GameManager::IsIn(GameState::InGame)) return;
    const Transform* tile = train->currentPointOnMap.get();
    if (!tile || FlatDistance(tile->position(), transform()->position()) > kSameTile) {
        isSpent_ = false;
        return;
    }
    if (isSpent_) return;
    if (train->isMoving) {
        // The slide has just taken this tile as its next one: it ends here instead of going on.
        // A swipe queued meanwhile would start a second slide under the running one.
        train->isMoving = false;
        train->moveCach.clear();
        train->temporaryStopSwipes = true;
        return;
    }
    // The slide's own ending (its stop event, swipes freed) must be over before the pad takes over.
    if (IsRunning(*train, "MoveOnMap") ||
        FlatDistance(train->transform()->position(), tile->position()) > kArrived)
        return;
    isSpent_ = true;
    Fire(*train);
}

void TrainMoveTrigger::Fire(PlayerControllerTrain& train) {
    train.moveCach.clear();
    train.temporaryStopSwipes = true;
    if (move == TrainMove::REFLECT) {
        StartRoutine(*this, Reflect(Ref<PlayerControllerTrain>(&train)), "Reflect");
        return;
    }
    train.SetMoveDirection(direction);
    StartRoutine(train, train.MoveOnMapByNavMesh(), kNavMove);
}

Routine TrainMoveTrigger::Reflect(Ref<PlayerControllerTrain> train) {
    StartRoutine(*train, train->HitReflector(), kReflector);
    while (train && IsRunning(*train, kReflector)) co_await NextFrame();
    if (!train) co_return;
    train->temporaryStopSwipes = false;
    train->stoppedEvent.Invoke();
}

}  // namespace tt::game
