#pragma once
// Text in the world (count panels, gate values, wall goals), in the object's local xy plane,
// read from the side a camera looking along the object's +z sees. Drawn from the font's
// distance-field atlas, so it stays sharp at any size and can carry an outline.

#include <string>

#include "platform/core/Math.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace tt {

class TextMesh : public Component {
    TT_COMPONENT(TextMesh)
public:
    TextMesh() = default;
    TextMesh(const TextMesh&) = default;
    ~TextMesh() override { RenderRegistry<TextMesh>::Remove(this); }

    std::string text;
    /// Height in world units from descender to ascender (before the object's scale).
    float characterSize = 1.f;
    Color color = Color::White();
    /// 0 left, 1 centre, 2 right of the object's origin; lines are centred vertically on it.
    int alignment = 1;
    Color outlineColor{0, 0, 0, 1};
    /// Outline thickness as a share of characterSize (0 for none, 0.1 is bold).
    float outlineWidth = 0.f;
    /// Turns to face the camera (keeps the object's position and scale).
    bool faceCamera = false;

    void OnEnable() override { RenderRegistry<TextMesh>::Add(this); }
    void OnDisable() override { RenderRegistry<TextMesh>::Remove(this); }
    void Visit(FieldVisitor& v) override {
        v("text", text);
        v("characterSize", characterSize);
        v("color", color);
        v("alignment", alignment);
        v("outlineColor", outlineColor);
        v("outlineWidth", outlineWidth);
    }

private:
    friend class RenderRegistry<TextMesh>;
    RenderRegistryIndex registryIndex_;
};

}  // namespace tt
