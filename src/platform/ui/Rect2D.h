#pragma once
// An axis-aligned rectangle in 2D (canvas units or pixels, y up).

#include "platform/core/Math.h"

namespace tt {

struct Rect2D {
    Vec2 min{0};
    Vec2 max{0};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    /// Inclusive of the edges, so adjacent buttons share their border pixel row.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    /// Overlap of two rectangles; empty (min > max) when they do not meet.
    Rect2D Intersect(const Rect2D& o) const { return {glm::max(min, o.min), glm::min(max, o.max)}; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    bool operator==(const Rect2D&) const = default;
};

}  // namespace tt
