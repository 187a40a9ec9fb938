#pragma once
// Sets up the end of the level for the player's cohort: the castle raid (pyramid and chest on
// the castle), the jump scenery (a staircase of crates) or the normal scenery (a row of crates),
// and opens the way to it once the fight is won.

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {
class MeshRenderer;
}

namespace tt::game {

class CastleManager : public Component {
    TT_COMPONENT(CastleManager)
public:
    static inline Ref<CastleManager> sharedInstance;

    Ref<GameObject> confetti;
    Ref<GameObject> fakeCollider;
    Ref<Transform> myChest;
    Ref<Transform> bonusCratesParent;
    Ref<MeshRenderer> waterMesh;
    Ref<GameObject> normalMilestones;
    Ref<GameObject> normalEnvironment;
    Ref<GameObject> jumpMilestones;
    Ref<GameObject> jumpEnvironment;
    Ref<GameObject> castleRaidMilestones;
    Ref<GameObject> castleRaidEnvironment;
    MaterialPtr normalWaterMat;
    MaterialPtr jumpWaterMat;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// The way to the bonus stage opens.
    void OpenGate();
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt::game
