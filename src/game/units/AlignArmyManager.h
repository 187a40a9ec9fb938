#pragma once
// A grid of army positions from a starting spot: rows of numberOfCol spots going left to right,
// rows stepping back (towards -z).

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class AlignArmyManager : public Component {
    TT_COMPONENT(AlignArmyManager)
public:
    static inline Ref<AlignArmyManager> sharedInstance;
    Ref<Transform> startingSpotPosition;
    int numberOfCol = 20;
    float xOffset = 0.5f;
    float zOffset = 0.5f;
    int currentColNumber = 1;
    int currentRowNumber = 1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// The current spot, then advances to the next one.
    Vec3 GetNextPosition();
    void Visit(FieldVisitor& v) override {
        v("startingSpotPosition", startingSpotPosition);
        v("numberOfCol", numberOfCol);
        v("xOffset", xOffset);
        v("zOffset", zOffset);
        v("currentColNumber", currentColNumber);
        v("currentRowNumber", currentRowNumber);
    }
};

}  // namespace tt::game
