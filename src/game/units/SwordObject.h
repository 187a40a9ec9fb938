#pragma once
// A sword upgrade as the shop hands it out: which sword, its model and where it sits in the hand.

#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

struct SwordObject {
    int swordIndex = -1;  // -1: the plain sword
    Ref<GameObject> theSword;
    Vec3 localPosition{0};
    Vec3 localEuler{0};
    Vec3 localScale{1};
};

}  // namespace tt::game
