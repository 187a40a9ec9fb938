#pragma once
// Scales a screen-space canvas with the screen. In ScaleWithScreenSize mode the scale is the
// weighted geometric mean of width / reference width and height / reference height:
// matchWidthOrHeight 0 follows the width, 1 the height, values between blend the two.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace tt {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler final : public Component {
    TT_COMPONENT(CanvasScaler)
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// The screen size the panels were designed for.
    Vec2 referenceResolution{1080, 1920};
    /// 0 match the width, 1 match the height.
    float matchWidthOrHeight = 0.f;
    /// Scale used in ConstantPixelSize mode.
    float scaleFactor = 1.f;

    void SetMatchWidthOrHeight(float m) { matchWidthOrHeight = m; }
    /// Canvas units to pixels for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;

    void Visit(FieldVisitor& v) override;
};

}  // namespace tt

TT_ENUM_NAMES(tt::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
