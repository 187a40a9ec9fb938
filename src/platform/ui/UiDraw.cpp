/*
 * Maps element rectangles and points from local space to screen pixels, and combines and tests
 * clip rectangles. Without a camera in the context, world x and y already are pixels; with one,
 * points are projected and anything behind the camera is rejected. Clips are x, y, width, height,
 * and every clip function here treats the all-zero value as unlimited.
 */
#include "platform/ui/UiDraw.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace tt {

namespace {
bool IsNone(Vec4 c) {
    return c.z <= 0 && c.w <= 0 && c.x == 0 && c.y == 0;
}
}  // namespace

// Projects the centre and the ends of two half-axes, then derives size and rotation from the
// differences. Under perspective the result is therefore an approximation by a rotated rectangle.
ScreenRect PlaceOnScreen(const Transform& t, const Rect2D& r, const UiDrawContext& ctx) {
    ScreenRect out;
    Vec3 c = t.TransformPoint(Vec3(r.center(), 0));
    Vec3 ax = t.TransformVector({r.width() * 0.5f, 0, 0});
    Vec3 ay = t.TransformVector({0, r.height() * 0.5f, 0});
    Vec2 c2, ax2, ay2;
    if (!ctx.camera) {
        c2 = Vec2(c);
        ax2 = Vec2(ax);
        ay2 = Vec2(ay);
    } else {
        Vec3 sc = ctx.camera->WorldToScreenPoint(c);
        Vec3 sx = ctx.camera->WorldToScreenPoint(c + ax);
        Vec3 sy = ctx.camera->WorldToScreenPoint(c + ay);
        // One point behind the camera is enough to give up; `out` still has visible = false from
        // its default.
        if (sc.z <= 0 || sx.z <= 0 || sy.z <= 0) return out;
        c2 = Vec2(sc);
        ax2 = Vec2(sx) - c2;
        ay2 = Vec2(sy) - c2;
    }
    float w = glm::length(ax2) * 2.f, h = glm::length(ay2) * 2.f;
    out.center = c2;
    out.size = {w, h};
    out.rotationDegrees = w > 0 ? std::atan2(ax2.y, ax2.x) * math::kRad2Deg : 0.f;
    // A rectangle 100 units high that covers 250 pixels gives a unitScale of 2.5.
    if (r.height() > 0) {
        out.unitScale = h / r.height();
    } else {
        // A zero-height rectangle still carries text: measure the scale on a unit vector.
        Vec3 unit = t.TransformVector({0, 1, 0});
        if (!ctx.camera) {
            out.unitScale = glm::length(Vec2(unit));
        } else {
            Vec3 su = ctx.camera->WorldToScreenPoint(c + unit);
            out.unitScale = su.z > 0 ? glm::length(Vec2(su) - c2) : 0.f;
        }
    }
    out.visible = std::isfinite(w) && std::isfinite(h) && out.unitScale > 0;
    return out;
}

Vec4 IntersectClip(Vec4 a, Vec4 b) {
    if (IsNone(a)) return b;
    if (IsNone(b)) return a;
    // {0, 0, 100, 100} and {50, 20, 100, 100} overlap in {50, 20, 50, 80}.
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    // An empty overlap must stay distinguishable from "no clip": a speck far off the screen.
    if (x1 <= x0 || y1 <= y0) return {-1e9f, -1e9f, 1e-3f, 1e-3f};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool InsideClip(Vec4 clip, Vec2 p) {
    if (IsNone(clip)) return true;
    return p.x >= clip.x && p.x <= clip.x + clip.z && p.y >= clip.y && p.y <= clip.y + clip.w;
}

}  // namespace tt

namespace tt {

// `out` is written even when the result is false, so callers must check the result before using
// it.
bool LocalToScreen(const Transform& t, Vec2 local, const UiDrawContext& ctx, Vec2& out) {
    Vec3 w = t.TransformPoint(Vec3(local, 0));
    if (!ctx.camera) {
        out = Vec2(w);
        return true;
    }
    Vec3 s = ctx.camera->WorldToScreenPoint(w);
    out = Vec2(s);
    return s.z > 0;
}

}  // namespace tt
