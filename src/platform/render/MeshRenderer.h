#pragma once
// Draws the mesh of the MeshFilter on its object (or a mesh of its own) with one material.
// Renderers that share a mesh and blend mode are drawn together in one instanced draw call,
// whatever their colours. A placement puts the mesh at an offset inside its object, so a mesh
// that only needs its own offset and scale on a bone needs no child object.

#include <memory>

#include "platform/core/Math.h"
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

    /// The mesh set with SetMesh, else the mesh of the MeshFilter on this object, or null.
    Mesh* mesh() const;
    /// Draws `m` whatever MeshFilter the object has (null: the MeshFilter's again).
    void SetMesh(MeshPtr m) { ownMesh_ = std::move(m); }
    /// Draws the mesh at TRS(position, rotation, scale) inside the object, as a child object with
    /// that local pose would. Copies of this renderer share the placement.
    void SetPlacement(Vec3 position, Quat rotation, Vec3 scale);
    /// The placement's matrix, or null without one.
    const Mat4* placement() const { return placement_.get(); }
    /// The matrix the mesh is drawn with: the object's, times the placement when there is one.
    Mat4 localToWorldMatrix() const;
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
    MeshPtr ownMesh_;
    std::shared_ptr<const Mat4> placement_;
};

}  // namespace tt

TT_ENUM_NAMES(tt::ShadowCastingMode, "Off", "On", "ShadowsOnly");
