#pragma once
// The look of a breakable crate: a whole crate that is swapped for its fractured pieces.

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt {
class MeshRenderer;
class BoxCollider;
class NavMeshObstacle;
}  // namespace tt

namespace tt::game {

class CrashCrate : public Component {
    TT_COMPONENT(CrashCrate)
public:
    Ref<MeshRenderer> wholeCrate;
    Ref<BoxCollider> boxCollider;
    Ref<GameObject> fracturedCrate;
    Ref<NavMeshObstacle> myNavMeshObstacle;

    /// Breaks the crate: the pieces take over, and join the destructible-wall layer 0.1 s later.
    void DestroyCrate();
    /// Shows the fractured crate only (no sound, layer or nav-mesh change).
    void Test();
    void Visit(FieldVisitor& v) override;

private:
    Routine PiecesToWallLayer();
};

}  // namespace tt::game
