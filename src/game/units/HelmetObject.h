#pragma once
// A helmet upgrade as the shop hands it out: which helmet, its model and where it sits on the head.

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

struct HelmetObject {
    int helmetIndex = -1;  // -1: no helmet
    Ref<GameObject> theHelmet;
    Vec3 localPosition{0};
    Vec3 localEuler{0};
    Vec3 localScale{1};
};

}  // namespace tt::game
