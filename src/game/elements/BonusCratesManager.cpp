#include "game/elements/BonusCratesManager.h"

#include "game/meta/HapticManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void BonusCratesManager::Visit(FieldVisitor& v) {
    v("fakeFollowPoint", fakeFollowPoint);
    v("fakeFollowY", fakeFollowY);
}

void BonusCratesManager::Awake() {
    SingleInstance<BonusCratesManager>::Claim(this, sharedInstance);
}

void BonusCratesManager::OnDestroy() {
    SingleInstance<BonusCratesManager>::Release(this, sharedInstance);
}

void BonusCratesManager::Start() {
    GameObject* start = FindWithTag("Bonus Crates Start Point");
    if (!start) return;
    bonusCratesStartPoint = start->transform();
    if (auto* r = start->GetComponent<MeshRenderer>()) r->SetEnabled(false);
    if (Transform* follow = fakeFollowPoint.get()) {
        follow->SetPosition(start->transform()->position());
        fakeFollowY = start->transform()->position().y;
    }
}

void BonusCratesManager::CrateDestroyed(float zPos) {
    if (HapticManager::sharedInstance) HapticManager::sharedInstance->PlayWeakHaptic();
    Transform* follow = fakeFollowPoint.get();
    if (!follow || zPos <= follow->position().z) return;
    Vec3 p = follow->position();
    p.z = zPos;
    follow->SetPosition(p);
}

void BonusCratesManager::IncrementFakeFollowY(float cameraY) {
    if (cameraY <= fakeFollowY) return;
    fakeFollowY = cameraY;
    Transform* follow = fakeFollowPoint.get();
    if (!follow) return;
    Tweens::Kill(*follow);
    Tweens::MoveY(*follow, cameraY, 0.2f);
}

void BonusCratesManager::IncrementFakeFollowZ(float zPos) {
    Transform* follow = fakeFollowPoint.get();
    if (!follow || zPos <= 0.f) return;
    follow->SetPosition(follow->position() + Vec3(0, 0, zPos));
}

}  // namespace tt::game
