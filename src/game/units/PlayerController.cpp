/*
 * Moves the player's crowd from wall to wall and multiplies it. Move finds the stopping point and
 * starts MoveRoutine, which fans the soldiers out, waits, and sends them off one after another;
 * MultiplyByValue starts SpawnRoutine, which adds copies over several frames. The two routines
 * share isMoving, isMultiplying, currentPosition and moveDuration, and Move refuses a new
 * direction while either flag is up. Each routine keeps watching its last runner, so that a death
 * on the way cannot leave a flag raised.
 */
#include "game/units/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/shared/MoveDirections.h"
#include "game/units/Stickman.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt::game {

void PlayerController::Visit(FieldVisitor& v) {
    v("armyParent", armyParent);
    v("stickmanPrefab", stickmanPrefab);
    VisitLayerMask(v, "wallMask", wallMask);
    v("myCurrentDirection", myCurrentDirection);
    v("moveSpeed", moveSpeed);
    v("spreadRadius", spreadRadius);
    v("spreadDuration", spreadDuration);
    v("waitBeforeRunning", waitBeforeRunning);
    v("armyDelayFactor", armyDelayFactor);
    v("armoEaseDelayFactor", armoEaseDelayFactor);
    v("spawnRadius", spawnRadius);
    v("moveEaseType", moveEaseType);
    v("multiplierEase", multiplierEase);
}

void PlayerController::Start() {
    currentPosition = transform()->position();
}

void PlayerController::OnDestroy() {
    Log::Info("troop killed");
    SingleInstance<PlayerController>::Release(this, sharedInstance);
}

Vec3 PlayerController::DirectionVector(MoveDirection direction) {
    // A crowd with no way yet runs forward.
    return tt::game::DirectionVector(direction == MoveDirection::IDLE ? MoveDirection::UP : direction);
}

// A fresh list of the living soldiers under armyParent. The pointers are plain, so a routine must
// take a new list, or keep Refs, once it has waited for a frame.
std::vector<Stickman*> PlayerController::Soldiers() const {
    std::vector<Stickman*> out;
    if (Transform* parent = armyParent.get())
        for (Transform* child : parent->children())
            if (!child->gameObject()->isDestroyed())
                if (Stickman* s = child->gameObject()->GetComponent<Stickman>(); s && !s->isDead)
                    out.push_back(s);
    return out;
}

void PlayerController::Move(const std::string& direction) {
    if (isMoving || isMultiplying) return;
    // A word that matches none of the four leaves the earlier direction in force, and the move
    // still goes ahead.
    if (direction == "UP")
        myCurrentDirection = MoveDirection::UP;
    else if (direction == "DOWN")
        myCurrentDirection = MoveDirection::DOWN;
    else if (direction == "RIGHT")
        myCurrentDirection = MoveDirection::RIGHT;
    else if (direction == "LEFT")
        myCurrentDirection = MoveDirection::LEFT;
    const Vec3 u = DirectionVector(myCurrentDirection);
    RaycastHit hit;
    if (!Physics::Raycast(currentPosition, u, hit, 1e30f, wallMask)) {
        Log::Info("Did not Hit");
        return;
    }
    // The crowd stops one direction vector short of the centre of the wall that was hit: with u =
    // (1, 0, 0) and a wall at x = 10, the target has x = 9.
    StartRoutine(*this, MoveRoutine(hit.collider->transform()->position() - u), "MoveRoutine");
}

Routine PlayerController::MoveRoutine(Vec3 target) {
    if (currentPosition == target) co_return;
    const Vec3 start = currentPosition;
    // Set at the start of the run, not at its end: the next raycast begins here, and copies made
    // on the way take it as their goal. The flag goes up before the first wait, so no second move
    // can slip in.
    currentPosition = target;
    isMoving = true;

    const std::vector<Stickman*> fanned = Soldiers();
    const size_t n = fanned.size();
    const float side = GameManager::MirrorSign();
    for (size_t k = 0; k < n; ++k) {
        Transform* t = fanned[k]->transform();
        // Spreads the soldiers evenly round a circle; four of them stand at 0, 90, 180 and 270
        // degrees. An empty army skips the loop, so n is never 0 in the division.
        const float theta = 360.f / static_cast<float>(n) * static_cast<float>(k) * math::kDeg2Rad;
        const Vec3 spot(start.x + side * spreadRadius * std::cos(theta), t->position().y,
                        start.z + spreadRadius * std::sin(theta));
        Tweens::Move(*t, spot, spreadDuration).SetEase(Ease::Linear);
    }
    co_await Seconds(waitBeforeRunning);

    // Kept in a member because SpawnRoutine gives its copies half of this time.
    moveDuration = math::Distance(start, target) / moveSpeed;
    // The wait may have cost soldiers; the last one still standing clears the flag.
    const std::vector<Stickman*> runners = Soldiers();
    const size_t count = runners.size();
    Ref<Stickman> last;
    for (size_t k = 0; k < count; ++k) {
        Stickman* s = runners[k];
        s->AddPosition(target);
        // Dividing by the count keeps the whole departure within a fixed time, whatever the
        // crowd's size. With factors 2 and 4 and ten soldiers, the sixth (k = 5) waits 10 / 40 =
        // 0.25 seconds.
        const float delay =
            (armyDelayFactor * static_cast<float>(k)) / (armoEaseDelayFactor * static_cast<float>(count));
        // Only the final runner gets true as the first argument, which makes it the one whose
        // arrival ends the move.
        s->Move(k + 1 == count, false, delay, moveDuration);
        if (k + 1 == count) last = s;
    }
    // A soldier killed on the way never completes its run: without the one that would clear
    // the flag, nothing else would, and the crowd would take no further move.
    while (isMoving || isMultiplying) {
        if (isMoving && (!last || last->isDead)) isMoving = false;
        co_await NextFrame();
    }
}

// Each soldier is to gain multiplierVal - 1 copies: 10 soldiers times 3 asks for 20. A value of 1
// asks for none, and values below 1 are ignored.
void PlayerController::MultiplyByValue(int multiplierVal) {
    if (multiplierVal < 1) return;
    const int soldiers = static_cast<int>(Soldiers().size());
    StartRoutine(*this, SpawnRoutine(multiplierVal, soldiers * (multiplierVal - 1)), "SpawnRoutine");
}

Routine PlayerController::SpawnRoutine(int multiplierVal, int valToSpawn) {
    isMultiplying = true;
    // The number of soldiers handled before a pause of one frame. For 20 copies at times 3 it is
    // 6, so up to 12 copies appear in one frame. When it is 0, as for one soldier times 2, the
    // counter never equals it and there is no pause.
    const int bulk = valToSpawn / multiplierVal;
    int counter = 0;
    const std::vector<Stickman*> found = Soldiers();
    // Held as Refs because soldiers may die during the pauses; each one is checked again before it
    // is copied.
    std::vector<Ref<Stickman>> sources(found.begin(), found.end());
    // A gate never grows the army past the cap; the copies stop there.
    int room = std::max(0, kMaxArmyCount - static_cast<int>(sources.size()));
    std::vector<Ref<Stickman>> copies;
    for (const Ref<Stickman>& source : sources) {
        Stickman* s = source.get();
        GameObject* templ = stickmanPrefab.get();
        if (s && !s->isDead && templ) {
            const Vec3 at = s->transform()->position();
            for (int c = 0; c < multiplierVal - 1 && room > 0; ++c, --room) {
                const float a = static_cast<float>(Random::Range(0, 360));
                const float b = static_cast<float>(Random::Range(0, 360));
                const Vec3 pos = at + Vec3(GameManager::MirrorSign() * spawnRadius * std::cos(a), 0.f,
                                           spawnRadius * std::sin(b));
                GameObject* go = Instantiate(*templ, pos, templ->transform()->rotation());
                Stickman* copy = go->GetComponent<Stickman>();
                if (!copy) {
                    Destroy(go);
                    continue;
                }
                // A copy takes over its source's remaining targets, so it follows the same path; a
                // source with none passes on the crowd's current goal.
                if (s->GetTargetPositions().empty())
                    copy->AddPosition(currentPosition);
                else
                    for (const Vec3& p : s->GetTargetPositions()) copy->AddPosition(p);
                copies.emplace_back(copy);
                // Listeners receive the copy with its targets already set.
                copySpawned.Invoke(*copy);
            }
        }
        if (++counter == bulk) {
            counter = 0;
            co_await NextFrame();
        }
    }

    Ref<Stickman> last;
    for (size_t k = 0; k < copies.size(); ++k)
        if (Stickman* copy = copies[k].get()) {
            // The second argument marks the last copy, the counterpart of the last runner in
            // MoveRoutine. If that copy is already gone, `last` stays empty and the loop below
            // lowers the flag itself.
            copy->Move(false, k + 1 == copies.size(), 0.f, moveDuration * 0.5f);
            if (k + 1 == copies.size()) last = copy;
        }
    while (isMultiplying || isMoving) {
        if (isMultiplying && (!last || last->isDead)) isMultiplying = false;
        co_await NextFrame();
    }
    // The copies join the army node only after both flags are down. Soldiers() reads that node's
    // children, so the next move is the first to include them.
    for (const Ref<Stickman>& r : copies)
        if (Stickman* copy = r.get(); copy && armyParent)
            copy->transform()->SetParent(armyParent.get(), true);
}

}  // namespace tt::game
