/*
 * Turns presses into vertex velocities and those into a new mesh shape. Start copies the mesh's
 * vertices into springs and then disables the component, so Update rests until it is enabled
 * again, as Wake does. Contact, mouse, custom and random presses all go through
 * ApplyPressureToPoint, which adds velocity; positions change in UpdateVertices. Contact and
 * random presses share `lastHitTime`, so one can hold back the other.
 */
#include "game/effects/Jellyfier.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt::game {

void Jellyfier::Visit(FieldVisitor& v) {
    v("bounceSpeed", bounceSpeed);
    v("fallForce", fallForce);
    v("stiffness", stiffness);
    v("meshFilter", meshFilter);
    v("isApplyPressureByMouse", isApplyPressureByMouse);
    v("timeBetweenHits", timeBetweenHits);
    v("myCollider", myCollider);
}

void Jellyfier::Start() {
    if (!meshFilter) meshFilter = gameObject()->GetComponent<MeshFilter>();
    if (MeshFilter* filter = meshFilter.get()) mesh = filter->mesh();
    jellyVertices.clear();
    currentMeshVertices.clear();
    // Without a mesh both lists stay empty and the loops over them do nothing.
    if (mesh) {
        mesh->MarkDynamic();
        const std::vector<Vec3>& v = mesh->vertices();
        jellyVertices.reserve(v.size());
        currentMeshVertices = v;
        for (size_t j = 0; j < v.size(); ++j)
            jellyVertices.emplace_back(static_cast<int>(j), v[j], v[j], Vec3(0));
    }
    SetEnabled(false);
}

void Jellyfier::Update() {
    if (isApplyPressureByMouse && Input::GetMouseButtonDown(0))
        if (Camera* cam = Camera::main()) {
            const Ray ray = cam->ScreenPointToRay(Input::mousePosition());
            RaycastHit hit;
            // The nearest hit must be on this very object; a hit on a child's collider does not
            // press.
            if (Physics::Raycast(ray.origin, ray.direction, hit) && hit.collider &&
                hit.collider->gameObject() == gameObject())
                ApplyPressureToPoint(hit.point, fallForce);
        }
    UpdateVertices();
}

void Jellyfier::UpdateVertices() {
    const float dt = Time::deltaTime;
    for (JellyVertex& v : jellyVertices) {
        // Velocity is updated before the position, which keeps the spring steadier than moving
        // first. Displacement 1, bounceSpeed 10, stiffness 5 and dt 0.02 give velocity -0.2,
        // damped to -0.18, so the vertex moves by -0.0036.
        v.UpdateVelocity(bounceSpeed);
        v.Settle(stiffness);
        v.currentVertexPosition += v.currentVelcoity * dt;
        currentMeshVertices[static_cast<size_t>(v.verticeIndex)] = v.currentVertexPosition;
    }
    if (!mesh) return;
    mesh->SetVertices(currentMeshVertices);
    // These are derived from the vertices and would go stale; tangents come last because they
    // build on the normals.
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
}

void Jellyfier::ApplyPressureToPoint(Vec3 point, float pressure) {
    // Vertices live in the space of the mesh's own object, which may be a child of this one.
    const Transform& node = meshFilter ? *meshFilter->transform() : *transform();
    for (JellyVertex& v : jellyVertices) v.ApplyPressureToVertex(node, point, pressure);
}

void Jellyfier::ApplyPressureToPointCustom(Vec3 point, float pressure) {
    // Ends a Wake still running, so a press 2 s into it gets a full 3 s instead of the 1 s left.
    StopAllRoutines(*this);
    StartRoutine(*this, Wake(), "Wake");
    ApplyPressureToPoint(point, pressure);
}

Routine Jellyfier::Wake() {
    SetEnabled(true);
    co_await Seconds(3.f);
    SetEnabled(false);
}

void Jellyfier::OnCollisionEnter(const Collision& collision) {
    // All contacts of one collision count as a single hit.
    if (Time::time - lastHitTime <= timeBetweenHits) return;
    lastHitTime = Time::time;
    for (const ContactPoint& c : collision.contacts)
        ApplyPressureToPoint(c.point + c.point * 0.1f, fallForce);
}

void Jellyfier::ApplyPressureToRandomPoint() {
    if (transform()->localScale().y <= 0.5f || Time::time - lastHitTime <= timeBetweenHits) return;
    if (jellyVertices.empty()) return;
    // Stamped after the checks, so a refused call does not lengthen the pause.
    lastHitTime = Time::time;
    const JellyVertex& v =
        jellyVertices[static_cast<size_t>(Random::Range(0, static_cast<int>(jellyVertices.size())))];
    const Vec3 p =
        myCollider ? myCollider->ClosestPointOnBounds(v.currentVertexPosition) : v.currentVertexPosition;
    ApplyPressureToPoint(p, fallForce);
}

}  // namespace tt::game
