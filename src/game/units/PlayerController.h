#pragma once
// An army without cars, moved as one crowd along straight lines. Only the fields that a soldier's
// grid move reads are here so far; the controller's own behaviour comes with its own work.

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
