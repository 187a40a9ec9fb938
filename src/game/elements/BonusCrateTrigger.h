#pragma once
// A crate of the bonus phase: every soldier that runs into it is thrown back and dies, and each
// hit wears the crate down until it breaks.

#include "game/elements/CrashCrate.h"
#include "platform/scene/Component.h"

namespace tt::game {

class BonusCrateTrigger : public Component {
    TT_COMPONENT(BonusCrateTrigger)
public:
    float health = 1.f;
    Ref<CrashCrate> connectedCrashCrate;

    void OnCollisionEnter(const Collision& collision) override;
    void Visit(FieldVisitor& v) override {
        v("health", health);
        v("connectedCrashCrate", connectedCrashCrate);
    }
};

}  // namespace tt::game
