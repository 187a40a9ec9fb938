#pragma once
// A pyramid that the charging soldiers build row by row: each place of rows one to five is
// taken once, nearest first; then soldiers climb to the last row, which never fills.

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class PyramidTrigger : public Component {
    TT_COMPONENT(PyramidTrigger)
public:
    int pyramidId = 0;
    Ref<Transform> firstRowPlacesParent;
    Ref<Transform> secondRowPlacesParent;
    Ref<Transform> thirdRowPlacesParent;
    Ref<Transform> fourthRowPlacesParent;
    Ref<Transform> fifthRowPlacesParent;
    Ref<Transform> lastRowPlacesParent;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    /// The place for a soldier at `stickmanPos`; sets whether it is a taken slot.
    Vec3 GetNextPosition(Vec3 stickmanPos);
    bool GetIsAquiredSlot() const { return isAquiredSlot; }
    /// Places of rows one to five still free, and of the last row.
    int FreePlaces() const;
    int LastRowPlaces() const { return static_cast<int>(lastRowPlaces.size()); }
    void Visit(FieldVisitor& v) override;

private:
    static Vec3 GetPointInList(Vec3 stickmanPos, std::vector<Vec3>& listToCheck);

    std::vector<Vec3> firstRowPlaces, secondRowPlaces, thirdRowPlaces, fourthRowPlaces, fifthRowPlaces;
    std::vector<Vec3> lastRowPlaces;
    bool isAquiredSlot = true;
};

}  // namespace tt::game
