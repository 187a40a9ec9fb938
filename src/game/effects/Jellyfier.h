#pragma once
// Makes a solid-looking object wobble like jelly when it is pressed: every vertex of the object's
// own mesh is a damped spring anchored at its rest position. Dormant (disabled) by default; a
// custom press wakes it for 3 s. Contacts press it even while dormant; the mesh moves when awake.

#include <memory>
#include <vector>

#include "game/effects/JellyVertex.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace tt {
class Collider;
class MeshFilter;
}  // namespace tt

namespace tt::game {

class Jellyfier : public Component {
    TT_COMPONENT(Jellyfier)
public:
    float bounceSpeed = 0.f;
    float fallForce = 0.f;
    float stiffness = 0.f;
    Ref<MeshFilter> meshFilter;
    MeshPtr mesh;
    std::vector<JellyVertex> jellyVertices;
    std::vector<Vec3> currentMeshVertices;
    bool isApplyPressureByMouse = true;
    float timeBetweenHits = 0.1f;
    float lastHitTime = 0.f;
    Ref<Collider> myCollider;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void Visit(FieldVisitor& v) override;

    void ApplyPressureToPoint(Vec3 point, float pressure);
    /// Wakes the wobble for 3 s and presses at `point`.
    void ApplyPressureToPointCustom(Vec3 point, float pressure);
    void ApplyPressureToRandomPoint();
    /// One spring step of every vertex, written back to the mesh.
    void UpdateVertices();

private:
    Routine Wake();
};

}  // namespace tt::game
