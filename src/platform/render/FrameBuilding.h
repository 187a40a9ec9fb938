#pragma once
// Pieces the RenderSystem's files share while building a frame on the CPU.

#include <vector>

#include "platform/core/Math.h"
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

/// Two triangles of sprite vertices over `corners`: bottom-left, bottom-right, top-right, top-left.
inline void PushQuad(std::vector<SpriteVertex>& out, const Vec3 corners[4], Vec2 uv0, Vec2 uv1,
                     const SpriteVertex& proto) {
    const Vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) {
        SpriteVertex v = proto;
        v.position = corners[k];
        v.uv = uvs[k];
        out.push_back(v);
    }
}

}  // namespace tt::framebuild

namespace tt {

// What every kind of drawable needs to know of the camera it is drawn for.
struct RenderSystem::CameraView {
    framebuild::Frustum frustum;
    Vec3 forward, right, up;
    Quat rotation;
};

}  // namespace tt
