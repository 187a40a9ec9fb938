/*
 * Moves one tail car from tile to tile. SetNewDestination shifts the car's two tile references and
 * starts MoveOnMap, which turns the car and either places it at once or slides it with the train's
 * current step time and ease. The tween handle, the named routine and isMoving all describe one
 * step, so they are ended together.
 */
#include "game/crowd/Follower.h"

#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TroopsHolder.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {
constexpr const char* kStepRoutine = "MoveOnMap";
}

void Follower::Visit(FieldVisitor& v) {
    v("myTroopsHolder", myTroopsHolder);
    v("myNavMeshAgent", myNavMeshAgent);
}

void Follower::Start() {
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    NavMeshAgent* agent = myNavMeshAgent.get();
    if (!train || !agent) return;
    agent->speed = train->snakePartsNavMeshSpeed;
    agent->stoppingDistance = train->snakePartNavMeshStoppingDistance;
    agent->radius = train->snakePartNavMeshRadius;
}

void Follower::SetNewDestination(Transform* nextDestination, bool isSudden) {
    // A step still running is ended by a jump to its tile, so the next one starts from a tile and
    // lag cannot build up.
    if (isMoving) {
        stepTween_.Kill();
        if (Transform* cur = currentPointOnMap.get()) transform()->SetPosition(cur->position());
        StopRoutine(*this, kStepRoutine);
        isMoving = false;
    }
    // The vacated tile is kept first, because the car behind is sent to it.
    lastPointOnMap = currentPointOnMap;
    currentPointOnMap = nextDestination;
    StartRoutine(*this, MoveOnMap(isSudden), kStepRoutine);
}

void Follower::StopStep() {
    stepTween_.Kill();
    StopRoutine(*this, kStepRoutine);
    isMoving = false;
}

Routine Follower::MoveOnMap(bool isSudden) {
    isMoving = true;
    Transform* dest = currentPointOnMap.get();
    if (!dest) {
        isMoving = false;
        co_return;
    }
    Transform& t = *transform();
    const Vec3 target = dest->position();
    // The heading is fixed now: a sudden step is already on its tile when the turn starts.
    Vec3 dir = target - t.position();
    dir.y = 0.f;
    if (dir.x * dir.x + dir.z * dir.z > 1e-12f)
        Tweens::Rotate(t, math::LookRotation(glm::normalize(dir)), 0.1f);
    if (isSudden) {
        t.SetPosition(target);
        isMoving = false;
        co_return;
    }
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    // Read when the step runs, so the head sets its step time before handing out tiles.
    const float duration = train ? train->currentStepTime : 0.f;
    const Ease ease = train ? train->currentEaseType : Ease::Linear;
    stepTween_ = Tweens::Move(t, target, duration).SetEase(ease);
    co_await stepTween_;
    isMoving = false;
}

Routine Follower::MoveOnMapNavMesh(bool) {
    co_await NextFrame();
}

}  // namespace tt::game
