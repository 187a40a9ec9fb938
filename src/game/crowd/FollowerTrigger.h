#pragma once
// On a tail car: a car that reaches a goal marker drops out of the train and stays on the goal.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt::game {

class FollowerTrigger : public Component {
    TT_COMPONENT(FollowerTrigger)
public:
    bool isAtGoal = false;
    MaterialPtr atGoalMaterial;
    Ref<GameObject> reachedGoalEffectPrefab;

    void OnTriggerEnter(Collider& other) override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt::game
