#pragma once
// Holds the mesh a MeshRenderer on the same object draws. sharedMesh() may be shared with other
// objects; mesh() gives this object its own copy on first use (for vertex edits).

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace tt {

class MeshFilter : public Component {
    TT_COMPONENT(MeshFilter)
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : sharedMesh_(std::move(m)) {}
    MeshFilter(const MeshFilter& o);

    const MeshPtr& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(MeshPtr m) {
        sharedMesh_ = std::move(m);
        ownsCopy_ = false;
    }
    /// This object's own mesh: copied from the shared one the first time.
    const MeshPtr& mesh();

private:
    MeshPtr sharedMesh_;
    bool ownsCopy_ = false;
};

}  // namespace tt
