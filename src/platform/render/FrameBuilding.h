#pragma once
// Pieces the RenderSystem's files share while building a frame on the CPU.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderSystem.h"

namespace tt::framebuild {

/// The six clip planes of a view-projection matrix, normalised.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& vp) {
        Mat4 m = glm::transpose(vp);
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Sphere(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

inline Vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}

/// Room for one more element, grown by a quarter rather than doubled: an army's lists are
/// megabytes, and a doubled list would hold up to half of its room unused.
template <class T>
void RoomForOne(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(v.size() + v.size() / 4 + 64);
}

/// A sprite quad over `corners` (bottom-left, bottom-right, top-right, top-left), `uv0` at the
/// first corner and `uv1` at the third.
inline void PushQuad(std::vector<SpriteQuad>& out, const Vec3 corners[4], Vec2 uv0, Vec2 uv1,
                     const SpriteQuad& proto) {
    RoomForOne(out);
    SpriteQuad& q = out.emplace_back(proto);
    for (int k = 0; k < 4; ++k) q.corners[k] = corners[k];
    q.uv = Vec4(uv0, uv1);
}

}  // namespace tt::framebuild

namespace tt {

// What every kind of drawable needs to know of the camera it is drawn for.
struct RenderSystem::CameraView {
    framebuild::Frustum frustum;
    Vec3 forward, right, up;
    Quat rotation;
    /// The view-projection's w row, and pixels a world unit spans where w is 1: a sphere of
    /// radius r at c is 2 r pixelsPerUnit / w(c) pixels across.
    Vec4 wRow{0, 0, 0, 1};
    float pixelsPerUnit = 0;
    float PixelsAcross(const Bounds& b) const {
        const float w = glm::dot(wRow, Vec4(b.center, 1));
        return w > 1e-6f ? 2.f * glm::length(b.extents) * pixelsPerUnit / w : 1e30f;
    }
};

}  // namespace tt
