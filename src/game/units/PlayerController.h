#pragma once
// An army without cars, moved as one crowd along straight lines. It sits with the soldiers, below
// the crowd, because a soldier's grid move reads its eases and clears its moving flags.

#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Ease.h"

namespace tt::game {

class PlayerController : public Component {
    TT_COMPONENT(PlayerController)
public:
    static inline Ref<PlayerController> sharedInstance;

    bool isMoving = false;
    bool isMultiplying = false;
    Ease moveEaseType = Ease::Unset;
    Ease multiplierEase = Ease::Unset;

    void Awake() override { SingleInstance<PlayerController>::Claim(this, sharedInstance); }
    void OnDestroy() override { SingleInstance<PlayerController>::Release(this, sharedInstance); }
    void Visit(FieldVisitor& v) override {
        v("moveEaseType", moveEaseType);
        v("multiplierEase", multiplierEase);
    }
};

}  // namespace tt::game
