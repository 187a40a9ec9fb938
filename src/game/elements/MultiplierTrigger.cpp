/*
 * Runs a gate from its appearance to its removal. Start waits out the upgrade screen, then
 * InitiMultiplier settles the value and look and starts the routines this gate needs. Update polls
 * physics for the train or, on subtract gates, for stickmen. A train hit changes the army and
 * spends a use, a stickman hit takes one off myValue, and when nothing is left Vanish removes the
 * gate. Gates of the Stickman kinds spawn a crowd and destroy themselves instead. In placement
 * mode a routine also lets the player drag the gate onto a tile.
 */
#include "game/elements/MultiplierTrigger.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/crowd/Follower.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TileController.h"
#include "game/crowd/TroopsHolder.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/meta/HapticManager.h"
#include "game/units/PlayerController.h"
#include "game/units/Stickman.h"
#include "game/units/UpgradeData.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

namespace {

// Without a GameManager the state counts as MainMenu, which IsPlacementPhase accepts.
GameState CurrentState() {
    return GameManager::sharedInstance ? GameManager::sharedInstance->gameState : GameState::MainMenu;
}

// These states keep the placement routine alive; a drag itself needs PlacingMultipliers.
bool IsPlacementPhase(GameState s) {
    return s == GameState::MainMenu || s == GameState::Upgrading || s == GameState::PlacingMultipliers;
}

// Ray against an axis-aligned box; true with the entry distance when the ray meets it.
bool RayHitsBox(const Ray& ray, Vec3 center, Vec3 half, float& distance) {
    // Each axis narrows the stretch of the ray that lies between the box's two faces, and an empty
    // stretch is a miss. From z = -5 along +z, a box at 0 with half size 1 gives 4 to 6. Starting
    // at 0 rejects boxes behind the ray and gives distance 0 from inside.
    float tMin = 0.f, tMax = 1e30f;
    for (int a = 0; a < 3; ++a) {
        const float o = ray.origin[a] - center[a], d = ray.direction[a];
        // The ray runs parallel to these two faces, so the division is avoided: it misses unless
        // it starts between them.
        if (std::abs(d) < 1e-8f) {
            if (std::abs(o) > half[a]) return false;
            continue;
        }
        float t0 = (-half[a] - o) / d, t1 = (half[a] - o) / d;
        // With a negative direction the upper face is met first; the swap keeps entry before exit.
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    distance = tMin;
    return true;
}

}  // namespace

void MultiplierTrigger::Visit(FieldVisitor& v) {
    v("myType", myType);
    VisitLayerMask(v, "trainLayer", trainLayer);
    VisitLayerMask(v, "stickmanLayer", stickmanLayer);
    v("myCollider", myCollider);
    v("myText", myText);
    v("myFirstValueText", myFirstValueText);
    v("mySecondValueText", mySecondValueText);
    v("myValue", myValue);
    v("isUseCastleRaidValue", isUseCastleRaidValue);
    v("castleRaidForcedValue", castleRaidForcedValue);
    v("amountOfUsages", amountOfUsages);
    v("bulkFollowersToAdd", bulkFollowersToAdd);
    v("isSwitching", isSwitching);
    v("randomSwitchingValues", randomSwitchingValues);
    v("timeBetweenSwitchingValue", timeBetweenSwitchingValue);
    v("randomizerParent", randomizerParent);
    v("levelsParent", levelsParent);
    v("isShowHeightLevels", isShowHeightLevels);
    v("heightDifferenceInLevels", heightDifferenceInLevels);
    v("isSpecialValueForJumpEnvironment", isSpecialValueForJumpEnvironment);
    v("mySpecialValue", mySpecialValue);
    v("subtractorType", subtractorType);
    v("subSpotsParent", subSpotsParent);
    v("adderType", adderType);
    v("addSpotsParent", addSpotsParent);
}

const char* MultiplierTrigger::Sign(MultiplierType type) {
    switch (type) {
        case MultiplierType::MULTIPLY:
            return "X";
        case MultiplierType::ADD:
            return "+";
        case MultiplierType::SUBTRACT:
            return "-";
        case MultiplierType::DIVIDE:
            return "\xC3\xB7";  // ÷
    }
    return "";
}

std::string MultiplierTrigger::FormatValue(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// Kills are rounded down, so survivors are rounded up: 10 divided by 3 gives 10 - 3.33 = 6.67, so
// 6 die and 4 live. At least one soldier is left. The negated test also turns away NaN, which a
// plain value <= 1 would let through.
int MultiplierTrigger::DivideKillCount(int count, float value) {
    if (count <= 1 || !(value > 1.f)) return 0;
    const double kills = std::floor(static_cast<double>(count) - static_cast<double>(count) / value);
    return std::clamp(static_cast<int>(kills), 0, count - 1);
}

// This is the collider's own size without the node's scale, so the trigger has its full extent
// even while the gate grows from zero. Callers check myCollider first.
Vec3 MultiplierTrigger::TriggerHalfExtents() const {
    return myCollider ? myCollider->size() * 0.5f : Vec3(0);
}

// ---- Start-up ----

void MultiplierTrigger::Start() {
    // Covers the wait for the upgrade screen; InitiMultiplier takes the height again once the gate
    // has been raised.
    restHeight_ = transform()->position().y;
    StartRoutine(*this, WaitForUpgradeEnd(), "WaitForUpgradeEnd");
}

void MultiplierTrigger::OnDestroy() {
    if (draggedGate_.get() == this) draggedGate_.Reset();
}

Routine MultiplierTrigger::WaitForUpgradeEnd() {
    const bool upgradesCanShow = GameData::sharedInstance && UpgradeData::sharedInstance &&
                                 GameData::sharedInstance->playerDataInstance.fakeLevelNumber >=
                                     UpgradeData::sharedInstance->minLevelToShowUpgrades;
    if (upgradesCanShow) {
        // The state is first read at the end of the frame, so an upgrade screen that opens later
        // in this frame is still waited for.
        co_await EndOfFrame();
        while (GameManager::IsIn(GameState::Upgrading)) co_await NextFrame();
    }
    InitiMultiplier();
}

void MultiplierTrigger::InitiMultiplier() {
    if (GameData* data = GameData::sharedInstance.get()) {
        // The group's value goes in before UpdateText, so the sign shows the number that will be
        // applied.
        if (data->myGroup == PlayerABGroup::Control && isUseCastleRaidValue) myValue = castleRaidForcedValue;
        if (data->myGroup == PlayerABGroup::ab_end_jump && isSpecialValueForJumpEnvironment)
            myValue = mySpecialValue;
    }

    for (Ref<Transform>* spots : {&subSpotsParent, &addSpotsParent}) {
        if (Transform* s = spots->get()) {
            // The spots leave the gate before it is scaled to zero below; as children they would
            // collapse onto its centre and the crowd would spawn in one point.
            s->SetParent(nullptr, true);
            s->gameObject()->SetActive(false);
        }
    }

    UpdateText();

    Transform* t = transform();
    // Saved before the scale is zeroed; the switching pulse later returns to it as well.
    originalScale = t->localScale();
    t->SetLocalScale(Vec3(0));
    const Vec3 full = originalScale;
    Ref<Transform> self(t);
    // Overshoots to 1.3 times the size and then settles. The callback holds a handle and a copy of
    // the size, so it does not depend on the gate still being there.
    Tweens::Scale(*t, full * 1.3f, 0.2f)
        .SetEase(Ease::Linear)
        .SetDelay(Random::Range(0.f, 0.5f))
        .OnComplete([self, full] {
            if (Transform* tr = self.get())
                Tweens::Scale(*tr, full, 0.3f).From(full * 1.3f).SetEase(Ease::InOutElastic);
        });

    // Alternation takes two values; with fewer the gate keeps its designed value.
    if (isSwitching && randomSwitchingValues.size() >= 2) {
        if (GameObject* r = randomizerParent.get()) r->SetActive(true);
        if (TextMesh* first = myFirstValueText.get()) first->text = std::to_string(randomSwitchingValues[0]);
        if (TextMesh* second = mySecondValueText.get())
            second->text = std::to_string(randomSwitchingValues[1]);
        // Draws a value at once, so the designed one is replaced before the first wait.
        RandomizeValue();
        StartRoutine(*this, StartSwitchMode(), "StartSwitchMode");
    } else {
        isSwitching = false;
        if (GameObject* r = randomizerParent.get()) r->SetActive(false);
    }

    InstantiateMyAmounts();
    // Read after InstantiateMyAmounts, which lifts the gate; DecrementUsageAmount counts its way
    // down from here.
    restHeight_ = t->position().y;

    if (GameManager::sharedInstance &&
        GameManager::sharedInstance->gameMode == GameMode::MULTIPLIER_PLACEMENT)
        StartRoutine(*this, CheckWhereMultiplierGotPlaced(), "CheckWhereMultiplierGotPlaced");

    // These routines set isCrowd_, which ends the polling in Update, and destroy the gate when the
    // crowd is out.
    if (myType == MultiplierType::ADD && adderType == AdditionType::Stickman)
        StartRoutine(*this, InitiateAddStickman(), "InitiateAddStickman");
    else if (myType == MultiplierType::SUBTRACT && subtractorType == SubtractorType::Stickman)
        StartRoutine(*this, InitiateSubtractorStickman(), "InitiateSubtractorStickman");
}

void MultiplierTrigger::UpdateText() {
    if (TextMesh* text = myText.get()) text->text = Sign(myType) + FormatValue(myValue);
}

void MultiplierTrigger::RandomizeValue() {
    if (randomSwitchingValues.size() < 2) return;
    // The index drawn last is left out. After index 0 the list is just {1}, so the two values take
    // turns, and chance decides only while neither index is on record. Further entries of
    // randomSwitchingValues are not used.
    std::vector<int> candidates;
    for (int i : {0, 1})
        if (i != lastRandomValueIndex) candidates.push_back(i);
    const int pick = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
    lastRandomValueIndex = pick;
    myValue = static_cast<float>(randomSwitchingValues[static_cast<size_t>(pick)]);
    UpdateText();
}

Routine MultiplierTrigger::StartSwitchMode() {
    while (isSwitching) {
        co_await Seconds(timeBetweenSwitchingValue);
        // Subtract can clear the flag during the wait. Going on would overwrite the count it has
        // begun to take down.
        if (!isSwitching) co_return;
        Transform* t = transform();
        Ref<MultiplierTrigger> self(this);
        Tweens::Scale(*t, originalScale + Vec3(0, 1.1f, 0), 0.2f).SetEase(Ease::Linear).OnComplete([self] {
            // Back to size even when the gate was used meanwhile, unless it is shrinking away.
            MultiplierTrigger* g = self.get();
            if (g && !g->isVanishing_)
                Tweens::Scale(*g->transform(), g->originalScale, 0.2f).SetEase(Ease::InOutElastic);
        });
        RandomizeValue();
        // Matches the two tweens of 0.2 s, so the pulse is over before the next wait begins.
        co_await Seconds(0.4f);
    }
}

// Stacks one block under the gate for each use beyond the first and lifts the gate by the same
// amount. At scale 1, with 3 uses and a level height of 1, blocks hang at -1 and -2 and the gate
// rises by 2, so the lowest block stands where the gate was.
void MultiplierTrigger::InstantiateMyAmounts() {
    if (amountOfUsages <= 1 || !isShowHeightLevels) return;
    Transform* t = transform();
    GameObject* parent = GameObject::Create("Levels", t);
    parent->transform()->SetLocalPosition(Vec3(0));
    parent->transform()->SetLocalRotation(Quat(1, 0, 0, 0));
    parent->transform()->SetLocalScale(Vec3(1));
    levelsParent = parent->transform();

    MaterialPtr material;
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) material = r->sharedMaterial();
    // Block i becomes child i - 1, an order DecrementUsageAmount relies on to find the lowest
    // block.
    for (int i = 1; i <= amountOfUsages - 1; ++i) {
        GameObject* block = GameObject::Create("Level " + std::to_string(i), parent->transform());
        block->AddComponent<MeshFilter>(primitives::Shared(PrimitiveType::Box));
        block->AddComponent<MeshRenderer>(material);
        block->transform()->SetLocalPosition(Vec3(0, -heightDifferenceInLevels * static_cast<float>(i), 0));
        block->transform()->SetLocalScale(Vec3(1));
    }

    t->SetPosition(t->position() +
                   Vec3(0, heightDifferenceInLevels * static_cast<float>(amountOfUsages - 1), 0));
    // The box grows with the number of uses so that it extends down from the raised gate.
    if (BoxCollider* box = myCollider.get()) {
        Vec3 s = box->size();
        s.y *= static_cast<float>(amountOfUsages);
        box->SetSize(s);
    }
}

// ---- Per frame ----

void MultiplierTrigger::Update() {
    if (isCrowd_) return;
    // Subtract gates look for single stickmen and do not consult isCanBeTriggered; the other kinds
    // look for the train and rest while it is false.
    if (myType == MultiplierType::SUBTRACT)
        CheckIfStickmanTriggered();
    else if (isCanBeTriggered)
        CheckIfPlayerTriggered();
}

void MultiplierTrigger::CheckIfPlayerTriggered() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !myCollider) return;
    // The identity rotation keeps the box aligned to the world axes, whichever way the gate is
    // turned.
    if (world->OverlapBox(transform()->position(), TriggerHalfExtents(), Quat(1, 0, 0, 0), hits_,
                          trainLayer) == 0)
        return;

    isSwitching = false;
    // Freezes the value before it is applied. This has to come before DecrementUsageAmount, which
    // starts a routine that must keep running.
    StopAllRoutines(*this);
    // The placement routine that would have ended the drag has just been stopped, so the drag is
    // ended here.
    if (isDragging_) Drop();

    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    switch (myType) {
        case MultiplierType::MULTIPLY:
            // The train takes the value as it is. The fallback crowd takes whole numbers, so 1.5
            // is passed to it as 1.
            if (train)
                train->MultiplyByValue(myValue, bulkFollowersToAdd);
            else if (PlayerController* crowd = PlayerController::sharedInstance.get())
                crowd->MultiplyByValue(static_cast<int>(myValue));
            break;
        case MultiplierType::ADD:
            if (train) train->AddByValue(static_cast<int>(myValue), bulkFollowersToAdd);
            break;
        case MultiplierType::DIVIDE:
            UpdateText();
            DivideArmy();
            break;
        // Update sends subtract gates down the other path, so this case is not reached from there.
        case MultiplierType::SUBTRACT:
            break;
    }
    DecrementUsageAmount();
}

void MultiplierTrigger::DivideArmy() {
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    if (!train || !GameManager::IsIn(GameState::InGame)) return;
    // The number of kills is fixed before the first one, so a change in currentArmyCount during
    // the loop does not alter it.
    int kills = DivideKillCount(train->currentArmyCount, myValue);
    if (kills <= 0) return;

    // The tail's last car first, its last soldier first, then forward to the head.
    std::vector<TroopsHolder*> cars;
    if (TroopsHolder* head = train->myTroopsHolder.get()) cars.push_back(head);
    for (const Ref<Follower>& f : train->tail)
        if (Follower* car = f.get())
            if (TroopsHolder* h = car->myTroopsHolder.get()) cars.push_back(h);

    // Cars were listed from the head backwards, so the reverse walk starts at the tail. With 4, 3
    // and 4 soldiers and 6 kills, the last car loses 4, the middle one 2 and the head none.
    for (auto car = cars.rbegin(); car != cars.rend() && kills > 0; ++car) {
        Transform* troops = (*car)->troopsParent.get();
        if (!troops) continue;
        // The living are collected as handles before anyone is killed, so the loop does not depend
        // on what Kill does to the child list. Each handle is checked again when its turn comes.
        std::vector<Ref<Stickman>> soldiers;
        for (Transform* child : troops->children())
            if (auto* s = child->gameObject()->GetComponent<Stickman>(); s && !s->isDead)
                soldiers.push_back(s);
        for (auto s = soldiers.rbegin(); s != soldiers.rend() && kills > 0; ++s) {
            if (Stickman* soldier = s->get(); soldier && !soldier->isDead) {
                soldier->Kill(DeathType::Subtractor, 100.f, false);
                --kills;
            }
        }
    }
}

void MultiplierTrigger::CheckIfStickmanTriggered() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world || !myCollider) return;
    world->OverlapBox(transform()->position(), TriggerHalfExtents(), Quat(1, 0, 0, 0), hits_, stickmanLayer);
    // Subtract may destroy this gate's object or kill the stickmen; hold handles, not pointers.
    std::vector<Ref<Collider>> found(hits_.begin(), hits_.end());
    for (const Ref<Collider>& c : found)
        if (Collider* other = c.get()) Subtract(*other);
}

void MultiplierTrigger::Subtract(Collider& other) {
    Stickman* stickman = other.gameObject()->GetComponent<Stickman>();
    if (!stickman || myType != MultiplierType::SUBTRACT) return;
    PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
    // The train's flag is cleared when the gate is used up, so stickmen left over in the same
    // batch are spared.
    if (myValue < 0.f || !train || !train->isSubtractorInWay) return;

    // Ends the alternation at the first hit; a new random value would undo the count.
    isSwitching = false;
    myValue -= 1.f;
    if (TextMesh* text = myText.get()) text->text = "-" + FormatValue(myValue);

    if (HapticManager* haptics = HapticManager::sharedInstance.get()) haptics->PlayMidHaptic();
    stickman->Kill(DeathType::Subtractor, 100.f, false);

    // A value of 3 goes 2, 1, 0 and costs three stickmen. A value of 2.5 ends at -0.5 and costs
    // three as well.
    if (myValue <= 0.f) {
        // Cleared before the gate has finished shrinking, so the train's way is not tied to the
        // animation.
        train->isSubtractorInWay = false;
        Vanish();
    }
}

void MultiplierTrigger::DecrementUsageAmount() {
    amountOfUsages -= 1;
    if (amountOfUsages > 0) {
        Transform* t = transform();
        if (Transform* levels = levelsParent.get()) {
            restHeight_ -= 1.f;
            // The old drop is stopped and the new one aims at restHeight_, not at the current
            // position, so a bounce cut short by the next use leaves no error in the height.
            heightTween_.Kill();
            heightTween_ = Tweens::MoveY(*t, restHeight_, 0.4f).SetEase(Ease::OutBounce);
            // The count is already lowered, so this index is the lowest block left: going from 3
            // uses to 2 shrinks child 1, named "Level 2".
            if (amountOfUsages - 1 < levels->childCount())
                Tweens::Scale(*levels->GetChild(amountOfUsages - 1), 0.f, 0.5f).SetEase(Ease::OutCubic);
        } else {
            Tweens::PunchScale(*t, Vec3(1), 0.5f, 5, 1.f);
        }
        // Keeps the same passing train from spending another use in the next frame. Zero means
        // waiting for the movement to end rather than for a fixed time.
        StartRoutine(*this, TurnOffUntilMoveEnd(0.f), "TurnOffUntilMoveEnd");
    } else {
        Vanish();
    }
}

void MultiplierTrigger::Vanish() {
    if (isVanishing_) return;
    // Blocks a second removal and also tells the switching pulse not to grow the gate back.
    isVanishing_ = true;
    // Ends the polling at once, though the object stays for the half second of shrinking.
    SetEnabled(false);
    // A spent gate must not hold the train at its tile while it shrinks away.
    if (BoxCollider* box = myCollider.get()) box->SetEnabled(false);
    Ref<GameObject> go(gameObject());
    Tweens::Scale(*transform(), 0.f, 0.5f).SetEase(Ease::OutCubic).OnComplete([go] {
        if (GameObject* g = go.get()) {
            // Other tweens, such as a drop or a pulse, may still be running on this transform;
            // they are ended before their target goes.
            Tweens::Kill(*g->transform());
            Destroy(g);
        }
    });
}

Routine MultiplierTrigger::TurnOffUntilMoveEnd(float customTime) {
    isCanBeTriggered = false;
    if (customTime != 0.f) {
        co_await Seconds(customTime);
        isCanBeTriggered = true;
        co_return;
    }
    while (true) {
        PlayerControllerTrain* train = PlayerControllerTrain::sharedInstance.get();
        const PlayerController* crowd = PlayerController::sharedInstance.get();
        const bool crowdRunning = crowd && (crowd->isMoving || crowd->isMultiplying);
        // Waits until both the train and the crowd are at rest. A missing one counts as at rest,
        // so with neither present the gate is ready again at once.
        if ((!train || !train->isMoving) && !crowdRunning) break;
        co_await EndOfFrame();
    }
    isCanBeTriggered = true;
}

// ---- Stickman gates ----

Routine MultiplierTrigger::InitiateAddStickman() {
    Ref<GameObject> prefab =
        GameManager::sharedInstance ? GameManager::sharedInstance->idleStickmanPrefab : nullptr;
    co_await SpawnCrowd(addSpotsParent, prefab, false);
}

Routine MultiplierTrigger::InitiateSubtractorStickman() {
    Ref<GameObject> prefab =
        GameManager::sharedInstance ? GameManager::sharedInstance->aiStickmanPrefab : nullptr;
    co_await SpawnCrowd(subSpotsParent, prefab, true);
}

// Takes its handles by value because the coroutine lives on across frames, when references to the
// caller's arguments could be stale. The gate turns into an invisible shell that runs this routine
// until the crowd is out.
Routine MultiplierTrigger::SpawnCrowd(Ref<Transform> spotsParent, Ref<GameObject> prefab, bool faceForward) {
    isCrowd_ = true;
    isCanBeTriggered = false;
    if (BoxCollider* box = myCollider.get()) box->SetEnabled(false);
    if (auto* r = gameObject()->GetComponent<MeshRenderer>()) r->SetEnabled(false);
    if (TextMesh* text = myText.get()) text->gameObject()->SetActive(false);

    const Quat rotation = faceForward ? math::LookRotation(transform()->forward()) : Quat(1, 0, 0, 0);
    int spotIndex = 0;
    // The comparison is made in float, so a value of 2.5 gives three figures. One is placed per
    // frame, so 20 figures take 20 frames.
    for (int i = 0; static_cast<float>(i) < myValue; ++i) {
        Transform* spots = spotsParent.get();
        if (!spots || spots->childCount() == 0) {
            Log::Info("stickman gate without spots");
            break;
        }
        // Figures beyond the number of spots start over: five on three spots take 0, 1, 2, 0, 1.
        // The small shifts below keep those sharing a spot from standing in exactly the same
        // place.
        Vec3 pos = spots->GetChild(spotIndex % spots->childCount())->position();
        pos.x += GameManager::MirrorSign() * Random::Range(-0.03f, 0.03f);
        pos.z += Random::Range(-0.03f, 0.03f);
        pos.y = 0.07f;
        // With no prefab the loop still runs its course, spawns nothing, and the gate is removed
        // as usual.
        if (GameObject* p = prefab.get()) Instantiate(*p, pos, rotation);
        spotIndex = (spotIndex + 1) % spots->childCount();
        co_await EndOfFrame();
    }
    co_await NextFrame();
    Destroy(gameObject());
}

// ---- Placement gesture ----

Routine MultiplierTrigger::CheckWhereMultiplierGotPlaced() {
    co_await NextFrame();
    // Serves as the place a failed drop returns to and, by its y, as the height of the plane the
    // gate is dragged on.
    trayPosition_ = transform()->position();
    isCanBePlaced = true;
    while (IsPlacementPhase(CurrentState())) {
        if (GameManager::IsIn(GameState::PlacingMultipliers)) {
            const Vec2 pointer = Input::mousePosition();
            // A press starts the drag, holding moves the gate and letting go drops it, one action
            // a frame. The draggedGate_ test refuses a new drag while another gate is held.
            if (!isDragging_ && Input::GetMouseButtonDown(0) && !draggedGate_ && IsUnderPointer(pointer))
                BeginDrag(pointer);
            else if (isDragging_ && Input::GetMouseButton(0))
                Drag(pointer);
            else if (isDragging_)
                Drop();
        }
        co_await NextFrame();
    }
    // The phase can end with the button still down; dropping settles the gate on a tile or sends
    // it back to its tray.
    if (isDragging_) Drop();
    isCanBePlaced = false;
}

bool MultiplierTrigger::IsUnderPointer(Vec2 pointer) const {
    Camera* cam = Camera::main();
    if (!cam || !myCollider) return false;
    float distance = 0.f;
    return RayHitsBox(cam->ScreenPointToRay(pointer), transform()->position(), TriggerHalfExtents(),
                      distance);
}

// Finds where the pointer's ray crosses the horizontal plane at tray height. From y = 10 with
// direction y = -0.5 and the plane at 2, t is -8 / -0.5 = 16. A level ray has no crossing, and a
// negative t would lie behind the camera.
bool MultiplierTrigger::PointerOnDragPlane(Vec2 pointer, Vec3& out) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(pointer);
    const float planeY = trayPosition_.y;
    if (std::abs(ray.direction.y) < 1e-6f) return false;
    const float t = (planeY - ray.origin.y) / ray.direction.y;
    if (t < 0.f) return false;
    out = ray.GetPoint(t);
    return true;
}

void MultiplierTrigger::BeginDrag(Vec2 pointer) {
    Vec3 onPlane;
    // Tested before any state changes, so a pointer that misses the plane leaves the gate and its
    // tile as they were.
    if (!PointerOnDragPlane(pointer, onPlane)) return;
    isDragging_ = true;
    draggedGate_ = this;
    // A carried gate must not go off when it is moved across the train; Drop turns it on again.
    isCanBeTriggered = false;
    // The gate may be caught on its way back to the tray, and the tween would pull against the
    // drag.
    trayTween_.Kill();
    // Frees the tile, so this gate or another can be dropped on it.
    if (TileController* tile = connectedTile.get()) tile->SetIsAquire(false);
    connectedTile.Reset();
    if (Camera* cam = Camera::main()) screenPoint = cam->WorldToScreenPoint(transform()->position());
    // The distance from the grabbed point to the gate's centre, which keeps the gate from jumping
    // to the pointer. Height is left out because Drag keeps the gate's own.
    offset = transform()->position() - onPlane;
    offset.y = 0.f;
}

void MultiplierTrigger::Drag(Vec2 pointer) {
    Vec3 onPlane;
    if (!PointerOnDragPlane(pointer, onPlane)) return;
    Vec3 p = onPlane + offset;
    p.y = transform()->position().y;
    transform()->SetPosition(p);
}

void MultiplierTrigger::Drop() {
    isDragging_ = false;
    if (draggedGate_.get() == this) draggedGate_.Reset();
    isCanBeTriggered = true;
    Transform* t = transform();
    // An occupied tile is treated like no tile at all, and the gate goes back.
    if (TileController* tile = PlacementTileAt(t->position()); tile && !tile->GetIsAquired()) {
        tile->SetIsAquire(true);
        connectedTile = tile;
        const Vec3 tp = tile->transform()->position();
        // Snaps to the tile's centre but keeps the gate's height, which includes the lift for its
        // spare uses.
        t->SetPosition(Vec3(tp.x, t->position().y, tp.z));
        restHeight_ = t->position().y;
        return;
    }
    trayTween_ = Tweens::Move(*t, trayPosition_, kReturnToTrayTime).SetEase(Ease::OutCubic);
    // Taken from the tween's goal, because the gate itself is still on its way.
    restHeight_ = trayPosition_.y;
}

TileController* MultiplierTrigger::PlacementTileAt(Vec3 point) const {
    TileController* best = nullptr;
    float bestDistance = 1e30f;
    for (TileController* tile : FindObjectsOfType<TileController>()) {
        if (!tile->isCanBePlacement) continue;
        const Vec3 tp = tile->transform()->position();
        // Here the node's scale does count, unlike in TriggerHalfExtents. A tile without a
        // collider is taken as 1.5 units wide.
        const Vec3 half = tile->myCollider ? tile->myCollider->size() * 0.5f * tile->transform()->lossyScale()
                                           : Vec3(0.75f);
        // Height is ignored, as the gate hangs above the tiles.
        const float dx = std::abs(point.x - tp.x), dz = std::abs(point.z - tp.z);
        if (dx > half.x || dz > half.z) continue;
        // Squared distances are enough for comparing. Where tiles overlap the nearest centre wins,
        // and on a tie the one found first.
        const float d = dx * dx + dz * dz;
        if (d < bestDistance) {
            bestDistance = d;
            best = tile;
        }
    }
    return best;
}

}  // namespace tt::game
