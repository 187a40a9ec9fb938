#include "game/crowd/FollowerTrigger.h"

#include "platform/physics/Collider.h"

#include "game/crowd/Follower.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void FollowerTrigger::Visit(FieldVisitor& v) {
    v("isAtGoal", isAtGoal);
    v("reachedGoalEffectPrefab", reachedGoalEffectPrefab);
    // Level files give a material by its colour; the shared material is only replaced on a change.
    Color c = atGoalMaterial ? atGoalMaterial->color : Color::White();
    const Color before = c;
    v("atGoalMaterial", c);
    if (!(c == before)) atGoalMaterial = MakeMaterial(c, "At Goal");
}

void FollowerTrigger::OnTriggerEnter(Collider& other) {
    GameObject* goal = other.gameObject();
    if (!goal->CompareTag("Goal") || isAtGoal) return;
    const Vec3 goalPos = goal->transform()->position();
    if (math::Distance(transform()->position(), goalPos) <= 0.1f) return;
    if (reachedGoalEffectPrefab) Instantiate(*reachedGoalEffectPrefab, goalPos, Quat(1, 0, 0, 0));
    // The car's body may be a child mesh rather than the trigger's own object.
    if (auto* mr = gameObject()->GetComponentInChildren<MeshRenderer>(); mr && atGoalMaterial)
        mr->SetMaterial(atGoalMaterial);
    gameObject()->SetTag("Untagged");
    isAtGoal = true;
    // A step still running would carry the car off the goal after it was placed there.
    if (auto* car = gameObject()->GetComponent<Follower>()) car->StopStep();
    transform()->SetPosition(goalPos);
    if (PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get())
        train->RemoveATail(transform());
    Destroy(goal);
}

}  // namespace tt::game
