#pragma once
// A testing aid: the whole level runs slowed down, physics keeping its steps per game second.

#include "platform/scene/Component.h"

namespace tt::game {

class TimeSlow : public Component {
    TT_COMPONENT(TimeSlow)
public:
    float slow = 0.05f;
    void Start() override;
    void Visit(FieldVisitor& v) override { v("slow", slow); }
};

}  // namespace tt::game
