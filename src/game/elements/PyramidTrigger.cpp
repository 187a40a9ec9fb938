/*
 * Turns the children of six parent transforms into lists of positions, then sends each accepted
 * soldier to one of them. A row opens only when the rows before it are used up, while places of
 * the last row are handed out again and again. Start has to fill the lists before the first
 * trigger entry can find a place.
 */
#include "game/elements/PyramidTrigger.h"

#include "game/elements/BonusCratesManager.h"
#include "game/units/Stickman.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

namespace tt::game {

void PyramidTrigger::Visit(FieldVisitor& v) {
    v("pyramidId", pyramidId);
    v("firstRowPlacesParent", firstRowPlacesParent);
    v("secondRowPlacesParent", secondRowPlacesParent);
    v("thirdRowPlacesParent", thirdRowPlacesParent);
    v("fourthRowPlacesParent", fourthRowPlacesParent);
    v("fifthRowPlacesParent", fifthRowPlacesParent);
    v("lastRowPlacesParent", lastRowPlacesParent);
}

void PyramidTrigger::Start() {
    auto take = [](const Ref<Transform>& parent, std::vector<Vec3>& places) {
        Transform* p = parent.get();
        if (!p) return;
        for (Transform* child : p->children()) {
            // Positions are copied once, so moving a marker later does not move its place.
            places.push_back(child->position());
            child->gameObject()->SetActive(false);
        }
    };
    take(firstRowPlacesParent, firstRowPlaces);
    take(secondRowPlacesParent, secondRowPlaces);
    take(thirdRowPlacesParent, thirdRowPlaces);
    take(fourthRowPlacesParent, fourthRowPlaces);
    take(fifthRowPlacesParent, fifthRowPlaces);
    take(lastRowPlacesParent, lastRowPlaces);
}

int PyramidTrigger::FreePlaces() const {
    return static_cast<int>(firstRowPlaces.size() + secondRowPlaces.size() + thirdRowPlaces.size() +
                            fourthRowPlaces.size() + fifthRowPlaces.size());
}

void PyramidTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag("Stickman")) return;
    Stickman* soldier = other.gameObject()->GetComponent<Stickman>();
    // These checks come before GetNextPosition because that call uses up a place even if the
    // soldier never climbs.
    if (!soldier || soldier->isDead || soldier->CheckIfPyramidClimbed(pyramidId)) return;
    // Without a last row there is nowhere to climb once the rows are full.
    if (FreePlaces() == 0 && lastRowPlaces.empty()) return;
    // Must run before ClimbToPosition, since it also sets the isAquiredSlot passed there.
    const Vec3 p = GetNextPosition(other.transform()->position());
    if (BonusCratesManager::sharedInstance) BonusCratesManager::sharedInstance->IncrementFakeFollowY(p.y);
    soldier->ClimbToPosition(p, pyramidId, isAquiredSlot);
}

Vec3 PyramidTrigger::GetNextPosition(Vec3 stickmanPos) {
    isAquiredSlot = true;
    const int r = lastRowPlaces.empty() ? 0 : Random::Range(0, static_cast<int>(lastRowPlaces.size()));
    for (std::vector<Vec3>* row :
         {&firstRowPlaces, &secondRowPlaces, &thirdRowPlaces, &fourthRowPlaces, &fifthRowPlaces})
        if (!row->empty()) return GetPointInList(stickmanPos, *row);
    isAquiredSlot = false;
    if (lastRowPlaces.empty()) return stickmanPos;
    // The upper bound is excluded, as the index draw above relies on, so 0 to 50 pass: 51 draws in
    // 100 give the random place, the other 49 the farthest one.
    if (Random::Range(0, 100) <= 50) return lastRowPlaces[static_cast<size_t>(r)];
    size_t far = 0;
    float best = -1.f;
    for (size_t i = 0; i < lastRowPlaces.size(); ++i) {
        const float d = math::Distance(stickmanPos, lastRowPlaces[i]);
        if (d > best) {
            best = d;
            far = i;
        }
    }
    return lastRowPlaces[far];
}

// Needs a non-empty list, which the caller checks. On a tie the earlier place wins: distances 4,
// 2, 2 take index 1. If every place is 9999 or farther, index 0 is taken.
Vec3 PyramidTrigger::GetPointInList(Vec3 stickmanPos, std::vector<Vec3>& listToCheck) {
    size_t nearest = 0;
    float best = 9999.f;
    for (size_t i = 0; i < listToCheck.size(); ++i) {
        const float d = math::Distance(stickmanPos, listToCheck[i]);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const Vec3 p = listToCheck[nearest];
    listToCheck.erase(listToCheck.begin() + static_cast<std::ptrdiff_t>(nearest));
    return p;
}

}  // namespace tt::game
