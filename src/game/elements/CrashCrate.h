#pragma once
// A crate that can shatter: its whole mesh gives way to its fractured pieces.

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt {
class BoxCollider;
class MeshRenderer;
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

    void Visit(FieldVisitor& v) override;

    /// Shatters the crate; 0.1 s later its pieces join the destructible-wall layer.
    void DestroyCrate();
    /// Shows the fractured crate only: no sound, no layer or nav-mesh change.
    void Test();

private:
    void ShowFractured();
    Routine RelayerPieces();
};

}  // namespace tt::game
