#include "game/crowd/FollowerTrigger.h"

#include "platform/physics/Collider.h"

#include "game/crowd/PlayerControllerTrain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace tt::game {

void FollowerTrigger::Visit(FieldVisitor& v) {
    v("isAtGoal", isAtGoal);
    v("reachedGoalEffectPrefab", reachedGoalEffectPrefab);
}

void FollowerTrigger::OnTriggerEnter(Collider& other) {
    GameObject* goal = other.gameObject();
    if (!goal->CompareTag("Goal") || isAtGoal) return;
    const Vec3 goalPos = goal->transform()->position();
    if (math::Distance(transform()->position(), goalPos) <= 0.1f) return;
    if (reachedGoalEffectPrefab) Instantiate(*reachedGoalEffectPrefab, goalPos, Quat(1, 0, 0, 0));
    if (auto* mr = gameObject()->GetComponent<MeshRenderer>(); mr && atGoalMaterial)
        mr->SetMaterial(atGoalMaterial);
    gameObject()->SetTag("Untagged");
    isAtGoal = true;
    transform()->SetPosition(goalPos);
    if (PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get())
        train->RemoveATail(transform());
    Destroy(goal);
}

}  // namespace tt::game
