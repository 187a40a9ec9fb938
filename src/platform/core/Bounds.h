#pragma once
// Axis-aligned box given by centre and half-size.

#include <algorithm>

#include "platform/core/Math.h"

namespace tt {

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size

    Bounds() = default;
    Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    bool Contains(Vec3 p) const {
        Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    Vec3 ClosestPoint(Vec3 p) const { return glm::clamp(p, min(), max()); }
    /// The box that holds this one after `m` (a world box of a local one).
    Bounds Transformed(const Mat4& m) const {
        Vec3 c = Vec3(m * Vec4(center, 1));
        Vec3 e = glm::abs(Vec3(m[0])) * extents.x + glm::abs(Vec3(m[1])) * extents.y +
                 glm::abs(Vec3(m[2])) * extents.z;
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace tt
