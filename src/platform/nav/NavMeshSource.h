#pragma once
// Puts its object's box into the bake while enabled on an active object: a ground tile adds itself
// and, when it is destroyed, takes its floor out of the mesh (the touched tiles are rebuilt).
// The box is read when the component is enabled; re-enable it after moving the object.

#include "platform/core/CopyStartsEmpty.h"
#include "platform/nav/NavTypes.h"
#include "platform/scene/Component.h"

namespace tt {

class NavMeshSource final : public Component {
    TT_COMPONENT(NavMeshSource)
public:
    Vec3 center{0};        // local centre of the box
    Vec3 size{1, 1, 1};    // local size of the box
    bool walkable = true;  // false: the box only blocks (a wall)

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshSource() override;

private:
    friend class NavSystem;
    // The registered box; a copy (clone) starts without one.
    struct Handle {
        NavSourceId id;
    };
    CopyStartsEmpty<Handle> handle_;
};

}  // namespace tt
