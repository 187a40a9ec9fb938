#pragma once
// How elements turn into overlay items: the mapping from an element's world space to screen
// pixels (identity for screen canvases, the main camera's projection for world canvases) and
// the clip rectangle of the masks above it.

#include "platform/core/Math.h"
#include "platform/ui/Rect2D.h"

namespace tt {

class Camera;
class Transform;

struct UiDrawContext {
    /// Null for screen-space canvases; the projecting camera for world-space ones.
    const Camera* camera = nullptr;
    /// x, y, width, height in pixels; all zero = no clip.
    Vec4 clip{0};
};

/// An element's rectangle as it lands on the screen.
struct ScreenRect {
    Vec2 center{0};
    Vec2 size{0};               // pixels
    float rotationDegrees = 0;  // counter-clockwise
    /// Pixels per canvas unit along the element's vertical axis (scales font sizes, outlines).
    float unitScale = 1;
    bool visible = false;  // false behind the camera or when degenerate
};

/// Places `r` (in `t`'s local space) on the screen; rotation and scale of the Transform apply.
ScreenRect PlaceOnScreen(const Transform& t, const Rect2D& r, const UiDrawContext& ctx);

/// Clip rectangles: "none" is all zero; intersection of two, where one may be none.
Vec4 IntersectClip(Vec4 a, Vec4 b);
bool InsideClip(Vec4 clip, Vec2 p);

}  // namespace tt

namespace tt {
/// Screen pixel of a point in `t`'s local space; false behind the camera.
bool LocalToScreen(const Transform& t, Vec2 local, const UiDrawContext& ctx, Vec2& out);
}  // namespace tt
