/*
 * Start gives GameManager the fight position ahead of time, and FixedUpdate tests a box against
 * trainLayer in each physics step. The first hit disables the component, starts the fight and sets
 * off the visible ending: doors, effect, shrinking and removal. Awake and OnDestroy claim and
 * release the shared instance.
 */
#include "game/elements/FinalGateTrigger.h"

#include "game/elements/CustomRotator.h"
#include "game/flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void FinalGateTrigger::Visit(FieldVisitor& v) {
    VisitLayerMask(v, "trainLayer", trainLayer);
    v("myCollider", myCollider);
    v("goToSpot", goToSpot);
    v("myDoors", myDoors);
    v("hitEffect", hitEffect);
}

void FinalGateTrigger::Awake() {
    SingleInstance<FinalGateTrigger>::Claim(this, sharedInstance);
}

void FinalGateTrigger::OnDestroy() {
    SingleInstance<FinalGateTrigger>::Release(this, sharedInstance);
}

// goToSpot is a marker: its mesh is hidden and its position is passed on. Without it no position
// is set.
void FinalGateTrigger::Start() {
    Transform* spot = goToSpot.get();
    if (!spot) return;
    if (auto* mesh = spot->gameObject()->GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
    if (GameManager* gm = GameManager::sharedInstance.get()) gm->SetFinalFightPosition(spot->position());
}

void FinalGateTrigger::FixedUpdate() {
    const BoxCollider* box = myCollider.get();
    if (!box) return;
    // The collider's own size only: its centre offset and the node's scale do not count.
    const auto hits =
        Physics::OverlapBox(transform()->position(), box->size() * 0.5f, Quat(1, 0, 0, 0), trainLayer);
    if (hits.empty()) return;
    // Stops further physics steps from coming here, so the fight is started once.
    SetEnabled(false);
    if (GameManager* gm = GameManager::sharedInstance.get()) gm->StartFight();
    for (const Ref<CustomRotator>& r : myDoors)
        if (CustomRotator* door = r.get()) {
            // The doors leave the gate first; as its children they would shrink with it and be
            // destroyed before long.
            door->transform()->SetParent(nullptr, true);
            door->RotateToTargetAngle();
        }
    if (hitEffect) hitEffect->SetActive(true);
    const Ref<GameObject> self(gameObject());
    // The callback holds a handle to the object, so it does nothing if the gate is already gone
    // when the tween ends.
    Tweens::Scale(*transform(), Vec3(0), 0.5f).SetEase(Ease::OutCubic).OnComplete([self] {
        if (GameObject* go = self.get()) Destroy(go);
    });
}

}  // namespace tt::game
