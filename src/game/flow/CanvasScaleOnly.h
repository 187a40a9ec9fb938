#pragma once
// Makes a canvas follow the screen's constraining side: the width on a screen narrower than 9:16,
// the height otherwise, so panels laid out for 9:16 fit on every phone. Set at creation and again
// whenever the screen changes shape.

#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"

namespace tt::game {

class CanvasScaleOnly : public Component {
    TT_COMPONENT(CanvasScaleOnly)
public:
    static constexpr float kTargetAspect = 0.5625f;

    /// The canvas whose scaler is set (unset: the canvas on this object).
    Ref<Canvas> mainCanvas;

    /// The scaler's match for a screen of this size: 0 follows the width, 1 the height.
    static float MatchFor(int width, int height);
    void Fit(int width, int height);

    void Awake() override;
    void Update() override;
    void Visit(FieldVisitor& v) override { v("mainCanvas", mainCanvas); }

private:
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
};

}  // namespace tt::game
