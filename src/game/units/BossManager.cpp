/*
 * Prepares the enemy army and sends it into the fight when GameManager says so. Awake registers
 * the event handlers and the callbacks through which GameManager asks for the army, Start picks
 * the fake soldiers and lays out the crowd, and StartFight or CelebrateVictory then acts on it.
 * The fake count is built up in a fixed order: the field's own value, the difficulty bonus, the
 * cap, then the castle raid's share. Start uses numOfFakeTroops up as it marks soldiers, so later
 * counts rely on numOfFakeTroopsDefault.
 */
#include "game/units/BossManager.h"

#include <algorithm>

#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void BossManager::Awake() {
    if (!SingleInstance<BossManager>::Claim(this, sharedInstance)) return;
    if (!bossTroopsParent)
        if (GameObject* node = FindWithTag("Boss Troops Parent")) bossTroopsParent = node->transform();
    const Ref<BossManager> self(this);
    GameManager::runLost.Subscribe(
        [self] {
            if (BossManager* b = self.get()) b->CelebrateVictory();
        },
        id().Packed());
    GameManager::enemyEntersFight.Subscribe(
        [self](bool attackLeader, int extraFakes) {
            if (BossManager* b = self.get()) b->StartFight(attackLeader, extraFakes);
        },
        id().Packed());
    // These callbacks hold a Ref, so they answer 0 or null once this component is gone.
    GameManager::armies.enemyRealCount = [self] { return self ? self->GetActualTroopsCount() : 0; };
    GameManager::armies.enemyTroops = [self]() -> Transform* {
        return self ? self->bossTroopsParent.get() : nullptr;
    };
}

void BossManager::CelebrateVictory() {
    if (!bossTroopsParent) return;
    auto enemies = bossTroopsParent->children();
    for (Transform* t : enemies)
        if (Stickman* s = t->gameObject()->GetComponent<Stickman>()) s->Celebrate();
}

void BossManager::OnDestroy() {
    GameManager::runLost.UnsubscribeOwner(id().Packed());
    GameManager::enemyEntersFight.UnsubscribeOwner(id().Packed());
    // Only the owner of the shared slot clears the callbacks; a duplicate being destroyed must not
    // cut off the live army. The test has to come before Release gives up the slot.
    if (sharedInstance.get() == this) {
        GameManager::armies.enemyRealCount = nullptr;
        GameManager::armies.enemyTroops = nullptr;
    }
    SingleInstance<BossManager>::Release(this, sharedInstance);
}

int BossManager::DifficultyFakeTroops(int attempt, std::string* logLine) {
    struct Step {
        int attempt, fakes;
        const char* line;
    };
    // Ordered from the highest attempt down, because the first step reached wins: attempt 5 gives
    // 40, attempt 9 gives 80, and attempts below 4 give none.
    static constexpr Step kSteps[] = {
        {7, 80, "easy 4"}, {6, 60, "easy 3"}, {5, 40, "easy 2"}, {4, 20, "easy 1"}};
    for (const Step& s : kSteps)
        if (attempt >= s.attempt) {
            if (logLine) *logLine = s.line;
            return s.fakes;
        }
    if (logLine) logLine->clear();
    return 0;
}

void BossManager::Start() {
    if (sharedInstance.get() != this) return;
    if (GameObject* node = FindWithTag("Boss Troops Parent")) bossTroopsParent = node->transform();
    GameObject* shapes = FindWithTag("Boss Shapes");

    std::string line;
    numOfFakeTroops += DifficultyFakeTroops(GameData::GetCurrentLevelAttempts(), &line);
    if (!line.empty()) Log::Info(line);
    const int children = bossTroopsParent ? bossTroopsParent->childCount() : 0;
    // The cap leaves at least 30 soldiers real at this point. With 100 children, a base of 10 and
    // attempt 7, the sum is 90 and becomes 70; an army of 30 or fewer gets 0.
    if (numOfFakeTroops >= children - 30) {
        Log::Info("easy ultra");
        numOfFakeTroops = std::max(0, children - 30);
    }
    // Added after the cap, so a castle raid can leave fewer than 30 real soldiers.
    numOfFakeTroops += castleRaidFakeTroops;
    // Saved before the loop below counts numOfFakeTroops down; GetActualTroopsCount subtracts this
    // copy.
    numOfFakeTroopsDefault = numOfFakeTroops;
    if (shapes) bossShapesParent = shapes->transform();

    bossTroops.clear();
    if (Transform* parent = bossTroopsParent.get())
        for (Transform* child : parent->children()) {
            Stickman* unit = child->gameObject()->GetComponent<Stickman>();
            if (!unit) continue;
            bossTroops.emplace_back(unit);
            // The first soldiers in child order become the fake ones.
            if (numOfFakeTroops > 0) {
                unit->SetFakeTroop();
                --numOfFakeTroops;
            }
        }
    ApplyShape();

    GameManager* gm = GameManager::sharedInstance.get();
    const bool show = gm && gm->isShowAIcountText;
    if (troopsCountPanel) troopsCountPanel->SetActive(show);
    if (show) UpdateTroopsText();
}

// Pulls each willing soldier to the nearest point of the first shape's collider, changing x and z
// but keeping its height. Without a shape or a collider the soldiers stay where they are.
void BossManager::ApplyShape() {
    Transform* holder = bossShapesParent.get();
    if (!holder || holder->childCount() == 0) return;
    GameObject* shapeObject = holder->children().front()->gameObject();
    Collider* shape = shapeObject->GetComponent<Collider>();
    if (!shape) return;
    Transform* st = shapeObject->transform();
    for (const Ref<Stickman>& r : bossTroops) {
        Stickman* unit = r.get();
        if (!unit || !unit->isGetAffectedByShape) continue;
        Transform* t = unit->transform();
        const Vec3 p = t->position();
        const Vec3 q = Physics::ClosestPoint(p, *shape, st->position(), st->rotation());
        t->SetPosition(Vec3(q.x, p.y, q.z));
    }
    // Disabled only after the loop, which still measures against the collider. From here on the
    // shape has served its purpose and is neither collided with nor drawn.
    shape->SetEnabled(false);
    if (auto* mesh = shapeObject->GetComponent<MeshRenderer>()) mesh->SetEnabled(false);
}

void BossManager::StartFight(bool isLeader, int extraFakeTroops) {
    for (const Ref<Stickman>& r : bossTroops) {
        Stickman* unit = r.get();
        if (!unit || unit->isDead) continue;
        // A soldier is made fake before its own FightAI call. Soldiers already fake do not use up
        // the allowance: with 2 extra and a list of fake, real, real, real, the second and third
        // change.
        if (extraFakeTroops > 0 && !unit->GetFakeTroop()) {
            unit->SetFakeTroop();
            --extraFakeTroops;
        }
        unit->FightAI(isLeader);
    }
}

int BossManager::LiveTroopCount() const {
    int n = 0;
    if (Transform* parent = bossTroopsParent.get())
        for (Transform* child : parent->children())
            if (!child->gameObject()->isDestroyed()) {
                const Stickman* unit = child->gameObject()->GetComponent<Stickman>();
                // A child without a Stickman counts as alive.
                if (!unit || !unit->isDead) ++n;
            }
    return n;
}

int BossManager::GetActualTroopsCount() const {
    return (bossTroopsParent ? bossTroopsParent->childCount() : 0) - numOfFakeTroopsDefault;
}

void BossManager::UpdateTroopsText() {
    if (troopsCountText && bossTroopsParent) troopsCountText->text = std::to_string(LiveTroopCount());
}

}  // namespace tt::game
