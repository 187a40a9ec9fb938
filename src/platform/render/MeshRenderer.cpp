/*
 * Resolves what a renderer draws: its material, its mesh and the matrix that places it. The
 * material is shared until material() is first called, which swaps in a private copy. The mesh
 * comes from SetMesh or else from the object's MeshFilter, and bounds() combines that mesh's box
 * with the same matrix the mesh is drawn with.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/GameObject.h"

namespace tt {

// filter_ and registryIndex_ are left at their defaults: the clone looks up the MeshFilter on its
// own object and registers through its own OnEnable.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      shadowCastingMode(o.shadowCastingMode),
      receiveShadows(o.receiveShadows),
      blobShadowRadius(o.blobShadowRadius),
      sharedMaterial_(o.sharedMaterial_),
      ownsCopy_(o.ownsCopy_),
      ownMesh_(o.ownMesh_),
      placement_(o.placement_) {
    // Without this, editing the clone's material would also change the source's private one.
    if (ownsCopy_ && sharedMaterial_) sharedMaterial_ = std::make_shared<Material>(*sharedMaterial_);
}

MeshRenderer::~MeshRenderer() {
    RenderRegistry<MeshRenderer>::Remove(this);
}

const MaterialPtr& MeshRenderer::material() {
    if (!ownsCopy_) {
        sharedMaterial_ =
            sharedMaterial_ ? std::make_shared<Material>(*sharedMaterial_) : std::make_shared<Material>();
        sharedMaterial_->name += " (Instance)";
        ownsCopy_ = true;
    }
    return sharedMaterial_;
}

Mesh* MeshRenderer::mesh() const {
    if (ownMesh_) return ownMesh_.get();
    // The lookup is cached after it succeeds and tried again while it finds nothing, so a
    // MeshFilter added later is still picked up.
    if (!filter_ && gameObject()) filter_ = gameObject()->GetComponent<MeshFilter>();
    MeshFilter* f = filter_.get();
    return f ? f->sharedMesh().get() : nullptr;
}

void MeshRenderer::SetPlacement(Vec3 position, Quat rotation, Vec3 scale) {
    // Normalised as a transform stores its rotation, so the draw matches a child object's.
    placement_ = std::make_shared<const Mat4>(math::TRS(position, glm::normalize(rotation), scale));
}

Mat4 MeshRenderer::localToWorldMatrix() const {
    const Mat4& object = transform()->localToWorldMatrix();
    // The placement is applied to a vertex first, then the object's matrix, as with a child's
    // local pose.
    return placement_ ? object * *placement_ : object;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    // With no mesh the box has no size and sits at the object's position.
    if (!m) return Bounds(transform()->position(), Vec3(0));
    return m->bounds().Transformed(localToWorldMatrix());
}

void MeshRenderer::Visit(FieldVisitor& v) {
    v("shadowCastingMode", shadowCastingMode);
    v("receiveShadows", receiveShadows);
    v("blobShadowRadius", blobShadowRadius);
}

}  // namespace tt
