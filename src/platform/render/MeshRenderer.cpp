#include "platform/render/MeshRenderer.h"

#include "platform/scene/GameObject.h"

namespace tt {

MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      shadowCastingMode(o.shadowCastingMode),
      receiveShadows(o.receiveShadows),
      blobShadowRadius(o.blobShadowRadius),
      sharedMaterial_(o.sharedMaterial_),
      ownsCopy_(o.ownsCopy_) {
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
    if (!filter_ && gameObject()) filter_ = gameObject()->GetComponent<MeshFilter>();
    MeshFilter* f = filter_.get();
    return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = mesh();
    if (!m) return Bounds(transform()->position(), Vec3(0));
    return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Visit(FieldVisitor& v) {
    v("shadowCastingMode", shadowCastingMode);
    v("receiveShadows", receiveShadows);
    v("blobShadowRadius", blobShadowRadius);
}

}  // namespace tt
