#pragma once
// Shows in the log which cohort this run plays, so a tester can tell the variants apart.

#include "platform/scene/Component.h"

namespace tt::game {

class ABTestDebug : public Component {
    TT_COMPONENT(ABTestDebug)
public:
    void Start() override;
};

}  // namespace tt::game
