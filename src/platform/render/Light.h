#pragma once
// The directional light: shines along its transform's forward. The first enabled one is used.

#include "platform/core/Math.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace tt {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
    TT_COMPONENT(Light)
public:
    Light() = default;
    Light(const Light&) = default;
    ~Light() override { RenderRegistry<Light>::Remove(this); }

    Color color = Color::White();
    float intensity = 0.75f;
    LightShadows shadows = LightShadows::Soft;
    /// 0 (no darkening) to 1 (shadowed parts get ambient light only).
    float shadowStrength = 0.6f;

    /// The light the renderer uses, or null (ambient only).
    static Light* main() {
        auto& v = RenderRegistry<Light>::items();
        return v.empty() ? nullptr : v.front();
    }

    void OnEnable() override { RenderRegistry<Light>::Add(this); }
    void OnDisable() override { RenderRegistry<Light>::Remove(this); }
    void Visit(FieldVisitor& v) override {
        v("color", color);
        v("intensity", intensity);
        v("shadowStrength", shadowStrength);
    }

private:
    friend class RenderRegistry<Light>;
    RenderRegistryIndex registryIndex_;
};

/// Scene-wide render settings.
struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.44f, 0.52f, 1.f};
    /// World height where blob shadows are drawn.
    static inline float blobShadowHeight = 0.f;
    /// Darkness of a blob shadow's centre, 0..1.
    static inline float blobShadowStrength = 0.45f;
    /// Distance from the camera the shadow map covers.
    static inline float shadowDistance = 40.f;
    static inline int shadowMapSize = 2048;
    /// Multisample count of the window's frame buffer (0 or 1 = off).
    static inline int antiAliasing = 4;
    /// Linear distance fog on lit surfaces: none before fogStartDistance from the camera, full
    /// fogColor from fogEndDistance on.
    static inline bool fog = false;
    static inline Color fogColor{0.7f, 0.8f, 0.9f, 1.f};
    static inline float fogStartDistance = 20.f;
    static inline float fogEndDistance = 60.f;
    static void Reset() {
        ambientLight = {0.42f, 0.44f, 0.52f, 1.f};
        blobShadowHeight = 0.f;
        blobShadowStrength = 0.45f;
        shadowDistance = 40.f;
        shadowMapSize = 2048;
        antiAliasing = 4;
        fog = false;
        fogColor = {0.7f, 0.8f, 0.9f, 1.f};
        fogStartDistance = 20.f;
        fogEndDistance = 60.f;
    }
};

}  // namespace tt
