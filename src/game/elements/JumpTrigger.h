#pragma once
// A jump pad: every soldier that enters it is lifted to targetJumpY, and the bonus camera's
// follow point rises with it.

#include "platform/scene/Component.h"

namespace tt::game {

class JumpTrigger : public Component {
    TT_COMPONENT(JumpTrigger)
public:
    float targetJumpY = 2.f;
    float fakeFollowY = 2.f;

    void OnTriggerEnter(Collider& other) override;
    void Visit(FieldVisitor& v) override {
        v("targetJumpY", targetJumpY);
        v("fakeFollowY", fakeFollowY);
    }
};

}  // namespace tt::game
