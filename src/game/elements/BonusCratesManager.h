#pragma once
// Coordinates the bonus phase's crates: where the army starts its run, and the point the bonus
// cameras follow, which only ever moves forward (z) and up (y).

#include <limits>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class BonusCratesManager : public Component {
    TT_COMPONENT(BonusCratesManager)
public:
    static inline Ref<BonusCratesManager> sharedInstance;

    /// The object tagged "Bonus Crates Start Point", found at start (none when the level has none).
    Ref<Transform> bonusCratesStartPoint;
    Ref<Transform> fakeFollowPoint;
    /// Highest y given to fakeFollowPoint so far.
    float fakeFollowY = 0.f;
    /// World z past the bonus lane's end: a soldier of the bonus run beyond it has left the bonus
    /// area (it charged outside the rails) and dies there, so that every run ends. Infinity: none.
    float runOutZ = std::numeric_limits<float>::infinity();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    Transform* GetStartPoint() const { return bonusCratesStartPoint.get(); }
    void CrateDestroyed(float zPos);
    void IncrementFakeFollowY(float cameraY);
    void IncrementFakeFollowZ(float zPos);
    /// Sends every soldier under the player troops node to the start point, one lane each.
    void SendArmy();

    void Visit(FieldVisitor& v) override;
};

}  // namespace tt::game
