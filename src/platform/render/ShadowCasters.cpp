// The shadow pass's view of the scene: a light-space box ahead of the main camera and the mesh
// renderers inside it.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/FrameBuilding.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"

namespace tt {

using framebuild::Frustum;

void RenderSystem::BuildShadows(const Camera* cam) {
    if (!cam) {
        frame_.shadows = false;
        return;
    }
    float radius = RenderSettings::shadowDistance * 0.5f;
    Vec3 centre = cam->transform()->position() + cam->transform()->forward() * radius;
    Vec3 dir = frame_.lightDirection;
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(centre - dir * radius * 2.f, centre, up);
    // Snap the centre to whole shadow-map texels so edges do not crawl as the camera moves.
    float texel = 2 * radius / static_cast<float>(RenderSettings::shadowMapSize);
    Vec4 c = view * Vec4(centre, 1);
    Vec2 snap = Vec2(std::floor(c.x / texel) * texel - c.x, std::floor(c.y / texel) * texel - c.y);
    view = glm::translate(Mat4(1), Vec3(snap, 0)) * view;
    Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.f, radius * 4.f);
    frame_.lightViewProjection = proj * view;

    Frustum lightFrustum(frame_.lightViewProjection);
    ResetBuckets();
    for (MeshRenderer* r : RenderRegistry<MeshRenderer>::items()) {
        if (r->shadowCastingMode == ShadowCastingMode::Off) continue;
        const Mesh* mesh = r->mesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const Mat4 m = r->localToWorldMatrix();
        Bounds wb = mesh->bounds().Transformed(m);
        if (!lightFrustum.Sphere(wb.center, glm::length(wb.extents))) continue;
        const float texelsAcross = 2.f * glm::length(wb.extents) / texel;
        AddInstance(BucketFor(&mesh->ForPixels(texelsAcross), BlendMode::Opaque, 0)) = {m, 0};
    }
    int triangles = stats_.triangles;
    FlushBuckets(frame_.shadowCasters, nullptr);
    stats_.triangles = triangles;  // count what the cameras see, not the shadow pass
}

}  // namespace tt
