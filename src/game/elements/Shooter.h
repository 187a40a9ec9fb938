#pragma once
// Fires a ball from a spawn point at a target.

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {
class AudioSource;
}

namespace tt::game {

class Shooter : public Component {
    TT_COMPONENT(Shooter)
public:
    Ref<GameObject> ball;
    Ref<Transform> spawnPoint;
    Ref<Transform> target;
    Ref<AudioSource> shootAudioClip;
    /// Seconds between two shots while the level runs; 0: only when asked.
    float shootEvery = 0.f;

    void Start() override;
    void Visit(FieldVisitor& v) override;

    /// One ball: an impulse of 1 along its line to the target.
    void Shoot();

private:
    Routine Repeat();
};

}  // namespace tt::game
