#pragma once
// One stretched piece of a breakable wall, spanning from its own origin to the next piece.

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tt {
class Collider;
}

namespace tt::game {

class BreakableWallPart : public Component {
    TT_COMPONENT(BreakableWallPart)
public:
    Ref<Collider> m_Collider;
    Ref<GameObject> m_BorderLeft;
    Ref<GameObject> m_BorderRight;

    void Visit(FieldVisitor& v) override;

    /// Flies off for 1 s (scaled by `m_Coef`), spinning and shrinking, then is destroyed.
    void Explose(float m_Coef);
};

}  // namespace tt::game
