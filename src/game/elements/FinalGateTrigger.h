#pragma once
// The gate at the end of the track: it gives the fight its target point and starts the fight the
// first time the train is inside it, swinging its doors open and shrinking away.

#include <vector>

#include "platform/physics/Layers.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {
class BoxCollider;
}

namespace tt::game {

class CustomRotator;

class FinalGateTrigger : public Component {
    TT_COMPONENT(FinalGateTrigger)
public:
    static inline Ref<FinalGateTrigger> sharedInstance;
    LayerMask trainLayer;
    Ref<BoxCollider> myCollider;
    Ref<Transform> goToSpot;
    std::vector<Ref<CustomRotator>> myDoors;
    Ref<GameObject> hitEffect;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt::game
