#include "platform/render/MeshFilter.h"

namespace tt {

MeshFilter::MeshFilter(const MeshFilter& o)
    : Component(o), sharedMesh_(o.sharedMesh_), ownsCopy_(o.ownsCopy_) {
    // A clone of an object with a private mesh gets a private mesh of its own.
    if (ownsCopy_ && sharedMesh_) sharedMesh_ = std::make_shared<Mesh>(*sharedMesh_);
}

const MeshPtr& MeshFilter::mesh() {
    if (!ownsCopy_) {
        sharedMesh_ = sharedMesh_ ? std::make_shared<Mesh>(*sharedMesh_) : std::make_shared<Mesh>();
        sharedMesh_->name += " (Instance)";
        ownsCopy_ = true;
    }
    return sharedMesh_;
}

}  // namespace tt
