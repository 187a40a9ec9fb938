#pragma once
// An outline around the Text or Image on the same object: for text the glyphs get a border of
// max(|x|, |y|) of effectDistance; an image is drawn four more times, offset by the distance
// diagonally, in effectColor behind itself.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt {

class Outline final : public Component {
    TT_COMPONENT(Outline)
public:
    Color effectColor{0, 0, 0, 0.5f};
    /// Canvas units.
    Vec2 effectDistance{1, -1};

    Color GetEffectColor() const { return effectColor; }
    void SetEffectColor(Color c) { effectColor = c; }

    void Visit(FieldVisitor& v) override;
};

}  // namespace tt
