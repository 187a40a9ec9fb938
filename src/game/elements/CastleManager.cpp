/*
 * Sets up the end of the level for the player's group and opens the bonus gate when GameManager
 * raises bonusGateOpens. Start picks the scenery, milestones and water for the group and shifts
 * the chest to match, along with the crates for ab_end_jump. The shifts are added to the positions
 * placed in the scene, so that setup must run only once. Awake subscribes under this component's
 * id, and OnDestroy uses the same id to unsubscribe.
 */
#include "game/elements/CastleManager.h"

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

namespace {

// Accepts an empty reference, so Start can switch optional scenery without checking each link.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

void MoveBy(Transform* t, Vec3 d) {
    if (t) t->SetPosition(t->position() + d);
}

}  // namespace

void CastleManager::Visit(FieldVisitor& v) {
    v("confetti", confetti);
    v("fakeCollider", fakeCollider);
    v("myChest", myChest);
    v("bonusCratesParent", bonusCratesParent);
    v("waterMesh", waterMesh);
    v("normalMilestones", normalMilestones);
    v("normalEnvironment", normalEnvironment);
    v("jumpMilestones", jumpMilestones);
    v("jumpEnvironment", jumpEnvironment);
    v("castleRaidMilestones", castleRaidMilestones);
    v("castleRaidEnvironment", castleRaidEnvironment);
}

void CastleManager::Awake() {
    // An instance that fails the claim does not subscribe, though its Start is not held back by
    // this.
    if (!SingleInstance<CastleManager>::Claim(this, sharedInstance)) return;
    const Ref<CastleManager> self(this);
    GameManager::bonusGateOpens.Subscribe(
        [self] {
            if (CastleManager* c = self.get()) c->OpenGate();
        },
        id().Packed());
}

void CastleManager::OnDestroy() {
    GameManager::bonusGateOpens.UnsubscribeOwner(id().Packed());
    SingleInstance<CastleManager>::Release(this, sharedInstance);
}

void CastleManager::Start() {
    // A missing GameData instance means the Control setup.
    const PlayerABGroup group =
        GameData::sharedInstance ? GameData::sharedInstance->myGroup : PlayerABGroup::Control;
    const std::string& scene = Engine::Get().scenes().activeSceneName();
    // Level1 and Level2 build their end scenery 16 units nearer; the chest and the top crate
    // make up for it.
    const bool firstScenes = scene == "Level1" || scene == "Level2";
    // Does nothing when the level has no jump scenery; otherwise the milestones are hidden and the
    // environment is removed for good rather than switched off.
    auto dropJumpScenery = [this] {
        if (!jumpEnvironment) return;
        SetActive(jumpMilestones, false);
        Destroy(jumpEnvironment.get());
    };
    switch (group) {
        case PlayerABGroup::Control:
            if (Transform* crates = bonusCratesParent.get()) crates->gameObject()->SetActive(false);
            SetActive(normalEnvironment, false);
            SetActive(normalMilestones, false);
            dropJumpScenery();
            SetActive(castleRaidEnvironment, true);
            SetActive(castleRaidMilestones, true);
            MoveBy(myChest.get(), {0, 10, -22});
            // Adds to the move above, so in Level1 and Level2 the chest shifts by (0, 10, -6) in
            // total.
            if (firstScenes) MoveBy(myChest.get(), {0, 0, 16});
            break;
        case PlayerABGroup::ab_end_jump: {
            SetActive(jumpEnvironment, true);
            if (MeshRenderer* water = waterMesh.get(); water && jumpWaterMat)
                water->SetSharedMaterial(jumpWaterMat);
            SetActive(normalEnvironment, false);
            SetActive(normalMilestones, false);
            MoveBy(myChest.get(), {0, 9, 2});
            // Together with the move above this makes (0, 9, 18) in the first two levels.
            if (firstScenes) MoveBy(myChest.get(), {0, 0, 16});
            if (Transform* crates = bonusCratesParent.get()) {
                const auto children = crates->children();
                for (size_t i = 0; i < children.size(); ++i) {
                    children[i]->gameObject()->SetActive(true);
                    // Each crate rises 2 more than the one before: the first three go up by 2, 4
                    // and 6, and all move 3 along z.
                    MoveBy(children[i], {0, 2.f + 2.f * static_cast<float>(i), 3});
                }
                // The last child is the highest after the loop; with this step it has moved 19
                // along z.
                if (firstScenes && !children.empty()) MoveBy(children.back(), {0, 0, 16});
            }
            break;
        }
        // The chest and the crates keep their scene positions for this group.
        case PlayerABGroup::BreakableCrates:
            SetActive(normalEnvironment, true);
            SetActive(normalMilestones, true);
            if (MeshRenderer* water = waterMesh.get(); water && normalWaterMat)
                water->SetSharedMaterial(normalWaterMat);
            dropJumpScenery();
            SetActive(castleRaidEnvironment, false);
            SetActive(castleRaidMilestones, false);
            break;
    }
}

// Switching off fakeCollider clears the way in as the confetti appears; both links may be empty.
void CastleManager::OpenGate() {
    SetActive(confetti, true);
    SetActive(fakeCollider, false);
}

}  // namespace tt::game
