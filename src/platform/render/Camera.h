#pragma once
// A perspective camera. The main camera is the enabled one on an object tagged "MainCamera".
// Screen coordinates are pixels with the origin at the bottom-left and y up; z of
// WorldToScreenPoint is the distance in front of the camera.

#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/render/Ray.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"
#include "platform/scene/Component.h"

namespace tt {

class Camera : public Component {
    TT_COMPONENT(Camera)
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    /// Normalised viewport: x, y, width, height in 0..1 of the screen.
    Vec4 rect{0, 0, 1, 1};
    /// Asks the renderer to keep a depth texture of this camera's view (soft particles, water):
    /// its depth after the opaque pass, bound to texture unit kDepthTextureUnit for the rest of
    /// its pass and readable with RenderSystem::ReadDepthTexture. Off: none is made.
    bool depthTextureMode = false;
    /// Cameras draw in ascending depth; the highest depth is drawn last.
    float depth = 0.f;
    /// Layers whose colliders take pointer events seen through this camera; none when cleared.
    LayerMask eventMask = LayerMask::All();

    /// The enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();

    /// Viewport in pixels: x, y, width, height.
    Vec4 pixelRect() const;
    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    /// Ray from the camera through a screen pixel (origin on the near plane).
    Ray ScreenPointToRay(Vec2 pixel) const;
    /// Screen pixel (x, y) and distance in front of the camera (z) of a world point.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// World point at distance `screen.z` in front of the camera under pixel (x, y).
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// Viewport coordinates (0..1 over this camera's rect) of a world point; z as above.
    Vec3 WorldToViewportPoint(Vec3 world) const;

    Camera() = default;
    Camera(const Camera&) = default;
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
    void Visit(FieldVisitor& v) override;

private:
    friend class RenderRegistry<Camera>;
    RenderRegistryIndex registryIndex_;
};

}  // namespace tt
