/*
 * Picks the main camera and converts points between world, viewport and pixel space. World points
 * go through the view-projection matrix and then pixelRect; ScreenToWorldPoint goes back using the
 * field of view and the transform's pose instead of inverting that matrix. OnEnable and OnDisable
 * keep the camera's entry in RenderRegistry in step with its state.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace tt {

Camera* Camera::main() {
    if (!Engine::Exists()) return nullptr;
    for (GameObject* go : FindGameObjectsWithTag("MainCamera"))
        if (go->activeInHierarchy())
            for (Camera* c : go->GetComponents<Camera>())
                if (c->enabled()) return c;
    return nullptr;
}

Vec4 Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

float Camera::aspect() const {
    Vec4 r = pixelRect();
    return r.w > 0 ? r.z / r.w : 1.f;
}

Mat4 Camera::viewMatrix() const {
    // The engine's forward is +z while GL looks down -z: mirror z after the inverse pose.
    Transform* t = transform();
    // Unit scale keeps the object's own scale out of the view.
    Mat4 world = math::TRS(t->position(), t->rotation(), Vec3(1));
    Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
    return flip * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    // Both points lie on one line through the eye, one unit of depth apart, so their difference is
    // longer than 1 away from the viewport centre.
    Vec3 nearPoint = ScreenToWorldPoint(Vec3(pixel, nearClipPlane));
    Vec3 farPoint = ScreenToWorldPoint(Vec3(pixel, nearClipPlane + 1.f));
    return Ray(nearPoint, farPoint - nearPoint);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec4 clip = viewProjectionMatrix() * Vec4(world, 1);
    float depthAhead = glm::dot(world - transform()->position(), transform()->forward());
    // In the camera's own plane w is near zero and the divide would blow up, so the centre is
    // returned. Behind the camera w is negative and x and y come out mirrored; callers must check
    // z.
    if (std::fabs(clip.w) < math::kEpsilon) return {0.5f, 0.5f, depthAhead};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depthAhead};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec4 r = pixelRect();
    float vx = r.z > 0 ? (screen.x - r.x) / r.z : 0.5f;
    float vy = r.w > 0 ? (screen.y - r.y) / r.w : 0.5f;
    float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // With a 60 degree field of view, a pixel on the top edge at depth 10 gives y = 0.577 * 10 =
    // 5.77.
    Vec3 local((vx * 2 - 1) * tanHalf * aspect() * screen.z, (vy * 2 - 1) * tanHalf * screen.z, screen.z);
    Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Camera::~Camera() {
    RenderRegistry<Camera>::Remove(this);
}
void Camera::OnEnable() {
    RenderRegistry<Camera>::Add(this);
}
void Camera::OnDisable() {
    RenderRegistry<Camera>::Remove(this);
}

void Camera::Visit(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
    v("depthTextureMode", depthTextureMode);
    v("depth", depth);
}

}  // namespace tt
