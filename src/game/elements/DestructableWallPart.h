#pragma once
// One loose piece of a destructible wall (a brick or a crate). Every soldier that runs into it
// dies and wears it down; worn out, a brick is knocked loose and a crate shatters.

#include "platform/core/Math.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace tt {
class Rigidbody;
}

namespace tt::game {

class CrashCrate;

class DestructableWallPart : public Component {
    TT_COMPONENT(DestructableWallPart)
public:
    bool isDestroyed = false;
    Ref<Rigidbody> myRb;
    float explodeForcePower = 10.f;
    float health = 1.f;
    bool isCrate = false;
    Ref<CrashCrate> connectedCrashCrate;
    bool isHasAttackSignal = false;

    void OnTriggerEnter(Collider& other) override;
    void Visit(FieldVisitor& v) override;

    /// Knocks the piece loose: it leaves its group, flies up and later falls through the ground.
    void ExplodePart(Vec3 sourceOfImpact);

private:
    Routine CleanUp();
};

}  // namespace tt::game
