#pragma once
// The root of a user-interface tree. A screen-space canvas covers the screen: its rectangle is
// the screen size divided by its scale factor, and its world space is screen pixels (origin
// bottom-left, y up), so `Transform::position()` of any element under it is a pixel position.
// A world-space canvas is an ordinary 3D object whose rectangle is its own sizeDelta; it is
// drawn projected through the main camera and takes no pointer events.

#include <vector>

#include "platform/scene/Component.h"

namespace tt {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };

class Canvas final : public Component {
    TT_COMPONENT(Canvas)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// Screen-space canvases draw in ascending order (then in order of creation); higher covers.
    int sortingOrder = 0;

    /// Canvas units to screen pixels (set by a CanvasScaler on the same object, else 1).
    float scaleFactor() const { return scaleFactor_; }
    /// A canvas under another canvas is part of that one's tree, not a root of its own.
    bool isRootCanvas() const;

    /// Screen-space: sizes and places the canvas for a screen of `width` x `height` pixels. The UI
    /// system does it every frame; call it to place elements in pixels before the first layout.
    void FitScreen(int width, int height);

    /// Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

private:
    float scaleFactor_ = 1.f;
    uint64_t enableStamp_ = 0;
};

}  // namespace tt

TT_ENUM_NAMES(tt::CanvasRenderMode, "ScreenSpaceOverlay", "WorldSpace");
