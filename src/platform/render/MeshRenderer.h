#pragma once
// Draws the mesh of the MeshFilter on its object with one material. Renderers that share a mesh
// and blend mode are drawn together in one instanced draw call, whatever their colours.

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace tt {

enum class ShadowCastingMode { Off, On, ShadowsOnly };

class MeshRenderer : public Component {
    TT_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) : sharedMaterial_(std::move(m)) {}
    MeshRenderer(const MeshRenderer& o);
    ~MeshRenderer() override;

    /// Casting into the directional light's shadow map.
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::Off;
    bool receiveShadows = true;
    /// Radius of a soft dark disc drawn on the ground under the object; 0 for none.
    float blobShadowRadius = 0.f;

    const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialPtr m) {
        sharedMaterial_ = std::move(m);
        ownsCopy_ = false;
    }
    /// This renderer's own material: copied from the shared one the first time, so changes
    /// stay on this renderer.
    const MaterialPtr& material();
    void SetMaterial(MaterialPtr m) { SetSharedMaterial(std::move(m)); }

    /// The mesh of the MeshFilter on this object, or null.
    Mesh* mesh() const;
    /// World-space box of the mesh.
    Bounds bounds() const;

    void OnEnable() override { RenderRegistry<MeshRenderer>::Add(this); }
    void OnDisable() override { RenderRegistry<MeshRenderer>::Remove(this); }
    void Visit(FieldVisitor& v) override;

private:
    friend class RenderRegistry<MeshRenderer>;
    RenderRegistryIndex registryIndex_;
    MaterialPtr sharedMaterial_;
    bool ownsCopy_ = false;
    mutable Ref<MeshFilter> filter_;
};

}  // namespace tt

TT_ENUM_NAMES(tt::ShadowCastingMode, "Off", "On", "ShadowsOnly");
