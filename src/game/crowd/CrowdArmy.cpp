/*
 * Runs the crowd as the player's army. Awake ties it to GameManager's events and fills in the
 * armies callbacks; GenerateArmy then creates the soldiers under the controller's parent. Gains
 * and losses pass through ModifyTroopCount, which starts the losing routine when a loss empties
 * the army in play. The count is kept apart from Soldiers(), which gathers the living from the
 * parent's children and the copies list whenever it is asked. Loss events reach the army through
 * the static live reference.
 */
#include "game/crowd/CrowdArmy.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "game/crowd/TouchInputHandler.h"
#include "game/flow/GameManager.h"
#include "game/units/PlayerController.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradeData.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {

// Soldiers tell their army of each loss; a crowd level has no train to hear it.
void ListenToSoldiers() {
    // The static initializer runs once, so a second crowd doesn't subscribe again and count each
    // loss twice. The handler looks up live at the moment of the loss, so it serves whichever
    // crowd is current.
    static const bool installed = [] {
        auto lower = [] {
            if (CrowdArmy* crowd = CrowdArmy::live.get()) crowd->ModifyTroopCount(-1);
        };
        Stickman::killedInPlay.Subscribe([lower](Stickman&, DeathType) { lower(); });
        Stickman::lostInFight.Subscribe(lower);
        Stickman::joinedPyramid.Subscribe(lower);
        return true;
    }();
    (void)installed;
}

const char* Word(MoveDirection d) {
    switch (d) {
        case MoveDirection::UP:
            return "UP";
        case MoveDirection::DOWN:
            return "DOWN";
        case MoveDirection::RIGHT:
            return "RIGHT";
        case MoveDirection::LEFT:
            return "LEFT";
        case MoveDirection::IDLE:
            break;
    }
    // IDLE ends up here, and Swipe hands the empty word on to Move.
    return "";
}

}  // namespace

void CrowdArmy::Visit(FieldVisitor& v) {
    v("controller", controller);
    v("initialTroopsCount", initialTroopsCount);
    v("troopSpacing", troopSpacing);
    v("centre", centre);
}

void CrowdArmy::Awake() {
    ListenToSoldiers();
    live = this;
    const Ref<CrowdArmy> self(this);
    // The id tags these subscriptions so that OnDestroy can remove them as a group; the handlers
    // hold a Ref and check it before use.
    const uint64_t owner = id().Packed();
    GameManager::armyReady.Subscribe(
        [self](bool leftUpgrades) {
            CrowdArmy* crowd = self.get();
            if (!crowd) return;
            // Leaving the upgrade screen, the crowd is built from the soldier dressed there.
            UpgradeData* upgrades = UpgradeData::sharedInstance.get();
            if (PlayerController* pc = crowd->controller.get();
                pc && leftUpgrades && upgrades && upgrades->stickmanPrefabReserved) {
                pc->stickmanPrefab = upgrades->stickmanPrefabReserved;
                // Running tweens are stopped before the scale is copied, or they could write over
                // it.
                Tweens::Kill(*upgrades->stickmanPrefabReserved);
                if (upgrades->stickmanPrefab)
                    upgrades->stickmanPrefabReserved->transform()->SetLocalScale(
                        upgrades->stickmanPrefab->transform()->localScale());
            }
            crowd->GenerateArmy();
        },
        owner);
    GameManager::armyEntersFight.Subscribe(
        [self](bool, int playerFakes) {
            if (CrowdArmy* crowd = self.get()) crowd->EnterFight(playerFakes);
        },
        owner);
    GameManager::armies.playerCount = [self] { return self ? self->currentArmyCount : 0; };
    GameManager::armies.playerLeader = [self]() -> Transform* {
        CrowdArmy* crowd = self.get();
        if (!crowd) return nullptr;
        const std::vector<Stickman*> soldiers = crowd->Soldiers();
        return soldiers.empty() ? nullptr : soldiers.front()->transform();
    };
    GameManager::armies.shakePower = [](float) { return 0.3f; };
    // The controller must be set before Awake runs, because copies are only heard through this
    // subscription.
    if (PlayerController* pc = controller.get())
        pc->copySpawned.Subscribe(
            [self](Stickman& copy) {
                if (CrowdArmy* crowd = self.get()) {
                    crowd->copies.emplace_back(&copy);
                    crowd->ModifyTroopCount(+1);
                }
            },
            owner);
}

void CrowdArmy::OnDestroy() {
    const uint64_t owner = id().Packed();
    GameManager::armyReady.UnsubscribeOwner(owner);
    GameManager::armyEntersFight.UnsubscribeOwner(owner);
    if (PlayerController* pc = controller.get()) pc->copySpawned.UnsubscribeOwner(owner);
    // If another crowd has already taken over live, the callbacks belong to it and must stay.
    if (live.get() == this) {
        live.Reset();
        GameManager::armies.playerCount = nullptr;
        GameManager::armies.playerLeader = nullptr;
        GameManager::armies.shakePower = nullptr;
    }
}

void CrowdArmy::FollowSwipes(TouchInputHandler& touch) {
    const Ref<CrowdArmy> self(this);
    // This subscription has no owner tag and OnDestroy leaves it in place; once the crowd is gone
    // the Ref check makes a swipe do nothing.
    touch.swipeEvent.Subscribe([self](MoveDirection direction) {
        if (CrowdArmy* crowd = self.get()) crowd->Swipe(direction);
    });
}

void CrowdArmy::Swipe(MoveDirection direction) {
    if (!GameManager::IsIn(GameState::InGame)) return;
    if (PlayerController* pc = controller.get()) pc->Move(Word(direction));
}

void CrowdArmy::GenerateArmy() {
    PlayerController* pc = controller.get();
    if (isGenerated || !pc || !pc->armyParent || !pc->stickmanPrefab) return;
    // Set only after the checks pass, so a call made before the parent or prefab exists can be
    // repeated later.
    isGenerated = true;
    // A square block, filled row by row from the front, centred on the crowd.
    const int n = std::max(0, initialTroopsCount);
    // The side is the root rounded up: 5 soldiers give side 3, so row 0 holds three and row 1 two.
    // At spacing 0.3 the columns lie at -0.3, 0 and 0.3 before mirroring, the rows at z 0.3 and 0.
    // For n = 0 the side is 0, but the loop that divides by it never runs.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const Vec3 origin = pc->armyParent->position();
    for (int i = 0; i < n; ++i) {
        const int row = i / side, col = i % side;
        const float x = (static_cast<float>(col) - static_cast<float>(side - 1) * 0.5f) * troopSpacing;
        const float z = (static_cast<float>(side - 1) * 0.5f - static_cast<float>(row)) * troopSpacing;
        const Vec3 p = origin + Vec3(GameManager::MirrorSign() * x, 0.f, z);
        GameObject* go = Instantiate(*pc->stickmanPrefab, p, pc->stickmanPrefab->transform()->rotation(),
                                     pc->armyParent.get());
        if (go->GetComponent<Stickman>())
            ModifyTroopCount(+1);
        else
            Destroy(go);
    }
}

void CrowdArmy::ModifyTroopCount(int val) {
    currentArmyCount = std::clamp(currentArmyCount + val, 0, kMaxArmyCount);
    // Only a loss that leaves zero during play goes further; a gain, or a loss in another state,
    // just changes the count.
    if (currentArmyCount > 0 || val >= 0 || !GameManager::IsIn(GameState::InGame)) return;
    if (PlayerController* pc = controller.get()) {
        // Routines stopped midway can't finish their own clean-up, so both flags are cleared here.
        StopAllRoutines(*pc);
        pc->isMoving = false;
        pc->isMultiplying = false;
    }
    if (GameManager* gm = GameManager::sharedInstance.get()) StartRoutine(*this, gm->Lose(), "Lose");
}

std::vector<Stickman*> CrowdArmy::Soldiers() const {
    std::vector<Stickman*> out;
    auto alive = [](const Stickman* s) { return s && !s->isDead && !s->gameObject()->isDestroyed(); };
    // Children are distinct objects; only the copies can repeat a child or one another. A set
    // keeps the whole list linear in the size of the army, which is asked for every frame.
    if (PlayerController* pc = controller.get())
        if (Transform* parent = pc->armyParent.get())
            for (Transform* child : parent->children())
                if (Stickman* s = child->gameObject()->GetComponent<Stickman>(); alive(s)) out.push_back(s);
    if (copies.empty()) return out;
    // Seeded with the children, so insert fails for a copy already listed: children A, B and
    // copies B, C, C give A, B, C. Children stay first, which also decides the leader.
    std::unordered_set<const Stickman*> listed(out.begin(), out.end());
    for (const Ref<Stickman>& r : copies)
        if (Stickman* s = r.get(); alive(s) && listed.insert(s).second) out.push_back(s);
    return out;
}

void CrowdArmy::LateUpdate() {
    Transform* c = centre.get();
    if (!c) return;
    const std::vector<Stickman*> soldiers = Soldiers();
    // With nobody left the centre keeps its last position, and the division below never meets
    // zero.
    if (soldiers.empty()) return;
    Vec3 sum(0);
    for (Stickman* s : soldiers) sum += s->transform()->position();
    c->SetPosition(sum / static_cast<float>(soldiers.size()));
}

void CrowdArmy::EnterFight(int playerFakes) {
    if (PlayerController* pc = controller.get()) {
        StopAllRoutines(*pc);
        pc->isMoving = false;
        pc->isMultiplying = false;
    }
    // The list is taken before copies is cleared, otherwise copies not yet under the parent would
    // miss the fight. With 14 soldiers and 3 fakes, indices 10 to 12 turn fake and 13 stays real.
    const std::vector<Stickman*> soldiers = Soldiers();
    copies.clear();
    for (Stickman* s : soldiers) s->GoFight();
    // Past the first ten, released soldiers turn fake until the count is spent.
    for (size_t i = 10; i < soldiers.size() && playerFakes > 0; ++i, --playerFakes)
        soldiers[i]->SetFakeTroop();
}

}  // namespace tt::game
