#pragma once
// A gem on the track: it bobs up and down until the first soldier touches it, then counts once.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt::game {

class GemTrigger : public Component {
    TT_COMPONENT(GemTrigger)
public:
    Ref<GameObject> collectEffect;
    Ref<Transform> myModel;
    float moveOffset = 0.5f;
    float moveTime = 1.f;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    bool GetIsCollected() const { return isCollected; }
    void Visit(FieldVisitor& v) override {
        v("collectEffect", collectEffect);
        v("myModel", myModel);
        v("moveOffset", moveOffset);
        v("moveTime", moveTime);
    }

private:
    bool isCollected = false;
};

}  // namespace tt::game
