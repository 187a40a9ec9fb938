#pragma once
// A rectangle filled with a colour or a procedural picture; fillAmount shows a part of it,
// left to right (Horizontal) or clockwise from the top (Radial).

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace tt {

enum class FillMethod { Horizontal = 0, Radial = 1 };

class Image : public Graphic {
    TT_COMPONENT(Image)
public:
    Sprite sprite;
    /// 0..1 (clamped when drawn).
    float fillAmount = 1.f;
    FillMethod fillMethod = FillMethod::Horizontal;

    float GetFillAmount() const { return fillAmount; }
    void SetFillAmount(float f) { fillAmount = math::Clamp01(f); }

    void Draw(const UiDrawContext& ctx, DrawList2D& out) const override;
    void Visit(FieldVisitor& v) override;
};

}  // namespace tt

TT_ENUM_NAMES(tt::FillMethod, "Horizontal", "Radial");
