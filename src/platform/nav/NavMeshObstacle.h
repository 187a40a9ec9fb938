#pragma once
// A box that agents keep out of while the component is enabled on an active object. Carving cuts
// it out of the mesh (paths go round it, a corridor it fills is closed); otherwise agents steer
// around it like a standing agent. Disabling it (a crate breaks) frees the way at once.

#include "platform/core/CopyStartsEmpty.h"
#include "platform/nav/NavTypes.h"
#include "platform/scene/Component.h"

namespace tt {

class NavMeshObstacle final : public Component {
    TT_COMPONENT(NavMeshObstacle)
public:
    Vec3 center{0};      // local centre of the box
    Vec3 size{1, 1, 1};  // local size of the box
    bool carving = false;
    float moveThreshold = 0.1f;  // a move smaller than this does not re-carve or re-place it

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshObstacle() override;

private:
    friend class NavSystem;
    // A slot in the system's obstacle table; a copy (clone) starts without one.
    struct Slot {
        int index = -1;
    };
    CopyStartsEmpty<Slot> slot_;
};

}  // namespace tt
