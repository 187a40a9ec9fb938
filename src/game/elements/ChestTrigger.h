#pragma once
// The chest at the end of the bonus phase: the first soldier to reach it opens it, which wins
// the level with at least 50 gems.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt {
class Animator;
}

namespace tt::game {

class ChestTrigger : public Component {
    TT_COMPONENT(ChestTrigger)
public:
    Ref<GameObject> chestConfetti;
    Ref<Animator> chestAnimator;

    void OnTriggerEnter(Collider& other) override;
    bool GetIsOpened() const { return isOpened; }
    void Visit(FieldVisitor& v) override;

private:
    bool isOpened = false;
};

}  // namespace tt::game
