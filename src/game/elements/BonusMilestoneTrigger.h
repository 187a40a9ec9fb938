#pragma once
// A distance mark of the bonus phase: the first soldier to reach it raises the gems won to its
// value, and the mark celebrates in the player's cohort's way.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt {
class Collider;
class Image;
class Text;
class MeshRenderer;
}  // namespace tt

namespace tt::game {

class BonusMilestoneTrigger : public Component {
    TT_COMPONENT(BonusMilestoneTrigger)
public:
    Ref<Collider> myCollider;
    Ref<Image> myBgImage;
    Ref<Text> mytext;
    int myVal = 5;
    Ref<GameObject> myConfetti;
    int indexOfSoundToPlay = -1;
    float fakePosIncreaseInZ = 0.f;
    Ref<MeshRenderer> connectedPlatform;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    bool GetIsReached() const { return isReached; }
    void Visit(FieldVisitor& v) override;

private:
    bool isReached = false;
};

}  // namespace tt::game
