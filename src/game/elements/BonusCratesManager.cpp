/*
 * Sends the army on its bonus run when GameManager raises armyEntersBonus, and from then on kills
 * soldiers that pass runOutZ. Start finds the marked start point and puts the follow point on it;
 * broken crates and milestones later move that point forward, and IncrementFakeFollowY raises it.
 * Soldiers are reached through GameManager's playerTroopsParent, and without that node neither the
 * run nor the check does anything.
 */
#include "game/elements/BonusCratesManager.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/meta/HapticManager.h"
#include "game/units/Stickman.h"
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
    // An instance whose claim fails leaves before subscribing, so one event does not send the army
    // twice.
    if (!SingleInstance<BonusCratesManager>::Claim(this, sharedInstance)) return;
    const Ref<BonusCratesManager> self(this);
    GameManager::armyEntersBonus.Subscribe(
        [self] {
            if (BonusCratesManager* m = self.get()) m->SendArmy();
        },
        id().Packed());
}

void BonusCratesManager::OnDestroy() {
    GameManager::armyEntersBonus.UnsubscribeOwner(id().Packed());
    SingleInstance<BonusCratesManager>::Release(this, sharedInstance);
}

void BonusCratesManager::SendArmy() {
    GameManager* gm = GameManager::sharedInstance.get();
    Transform* troops = gm ? gm->playerTroopsParent.get() : nullptr;
    if (!troops) return;
    // Without a start point the army runs on from the fight.
    const Vec3 start = bonusCratesStartPoint ? bonusCratesStartPoint->position() : gm->finalFightPosition;
    const auto children = troops->children();
    for (size_t i = 0; i < children.size(); ++i) {
        Stickman* s = children[i]->gameObject()->GetComponent<Stickman>();
        if (!s) continue;
        const bool last = i + 1 == children.size();
        // The nine offsets repeat, so child 9 gets the lane of child 0. The index counts children
        // without a Stickman too, and the last child ignores its lane and heads for the start
        // point itself.
        const float lane = GameManager::MirrorSign() * GameManager::kBonusLaneOffsets[i % 9];
        s->GoDestroyBonusCrates(last ? start : start + Vec3(lane, 0, 0));
    }
}

void BonusCratesManager::Update() {
    if (!GameManager::IsIn(GameState::BonusCrates)) return;
    Transform* troops = GameManager::sharedInstance->playerTroopsParent.get();
    if (!troops) return;
    // A copy: a death may take the soldier off the node.
    const std::vector<Transform*> children = troops->children();
    for (Transform* child : children) {
        // Written as a negated comparison so that a NaN z is skipped as well; with the default
        // infinite runOutZ no soldier dies here.
        if (!(child->position().z > runOutZ)) continue;
        Stickman* s = child->gameObject()->GetComponent<Stickman>();
        if (s && !s->isDead) s->Kill(DeathType::BonusCrate, std::max(1.f, s->health), false);
    }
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
    // Crates can break in any order, so a z level with or behind the follow point is ignored and
    // the point never moves back.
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
    // The running tween is killed first, so two rises never pull y toward different heights.
    Tweens::Kill(*follow);
    Tweens::MoveY(*follow, cameraY, 0.2f);
}

void BonusCratesManager::IncrementFakeFollowZ(float zPos) {
    Transform* follow = fakeFollowPoint.get();
    // Unlike in CrateDestroyed, zPos is a distance to add here, not a world position; zero and
    // negative steps are dropped.
    if (!follow || zPos <= 0.f) return;
    follow->SetPosition(follow->position() + Vec3(0, 0, zPos));
}

}  // namespace tt::game
