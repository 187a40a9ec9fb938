#pragma once
// Gives one renderer the current theme's wall, ground, water or scenery material when the level
// starts.

#include "game/meta/ThemeManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"

namespace tt::game {

class ThemeApplier : public Component {
    TT_COMPONENT(ThemeApplier)
public:
    meshType myType = meshType::GROUND;
    Ref<MeshRenderer> myMesh;
    /// Which scenery tint a SCENERY renderer takes.
    sceneryTint myTint = sceneryTint::FOLIAGE;

    void Start() override;
    void Visit(FieldVisitor& v) override {
        v("myType", myType);
        v("myMesh", myMesh);
        v("myTint", myTint);
    }
};

}  // namespace tt::game
