#pragma once
// A ramp: soldiers other than the leader hop over it (one hop at a time).

#include "platform/scene/Component.h"

namespace tt::game {

class RampTrigger : public Component {
    TT_COMPONENT(RampTrigger)
public:
    float YTargetDelta = 1.f;
    float goUpTime = 1.f;
    float goDownTime = 1.f;

    void OnTriggerEnter(Collider& other) override;
    void Visit(FieldVisitor& v) override {
        v("YTargetDelta", YTargetDelta);
        v("goUpTime", goUpTime);
        v("goDownTime", goDownTime);
    }
};

}  // namespace tt::game
