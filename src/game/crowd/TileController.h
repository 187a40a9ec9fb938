#pragma once
// One ground tile of the grid: its grass, its recolourable ground and its use as a gate spot.

#include "platform/physics/Layers.h"
#include "platform/render/Material.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {
class BoxCollider;
class MeshRenderer;
}  // namespace tt

namespace tt::game {

class TileController : public Component {
    TT_COMPONENT(TileController)
public:
    Ref<BoxCollider> myCollider;
    LayerMask wallLayer;
    Ref<MeshRenderer> fakeGround;
    bool canBeColored = true;
    Ref<Transform> myGrass;
    Ref<GameObject> myGrassEffect;
    bool isCanBePlacement = false;
    bool isAquired = false;

    void Start() override;
    void Visit(FieldVisitor& v) override;

    void CutGrass(float delay, bool isDoGrassEffect);
    void ColorFakeGround(MaterialPtr newMat, float delay);
    void SetIsAquire(bool val);
    bool GetIsAquired() const { return isAquired; }
    /// Mirrors the tile across x = 0 (a level-editing tool).
    void FlipMe();

private:
    Routine DelayedCut(float delay, bool isDoGrassEffect);
    Routine DelayedColorGround(MaterialPtr newMat, float delay);
};

}  // namespace tt::game
