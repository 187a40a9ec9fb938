#pragma once
// A unit that walks the nav mesh: one DetourCrowd agent while the component is enabled on an
// active object (disabling it, or deactivating the object, takes it out of the crowd and drops
// its path). The agent moves in the navigation update after every Update, with the frame's delta
// time, and writes the object's position unless updatePosition is off.

#include <limits>

#include "platform/core/CopyStartsEmpty.h"
#include "platform/nav/NavTypes.h"
#include "platform/scene/Component.h"

namespace tt {

class NavMeshAgent final : public Component {
    TT_COMPONENT(NavMeshAgent)
public:
    // Designer fields; changes apply from the next navigation update.
    float speed = 3.5f;            // top speed, units per second
    float angularSpeed = 120.f;    // degrees per second the object turns towards its velocity
    float acceleration = 8.f;      // units per second squared, speeding up and braking
    float stoppingDistance = 0.f;  // the agent stops once its remaining distance is this small
    bool autoBraking = true;       // slow down to stop at the stopping distance instead of overshooting
    float radius = 0.5f;
    float height = 2.f;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::High;
    bool updatePosition = true;  // the agent drives the transform; off: it only simulates (nextPosition)
    bool updateRotation = true;  // turn the object towards its velocity (with updatePosition)
    bool isStopped = false;      // brake and hold; the path is kept and followed again when cleared

    /// Asks for a path to `target` (snapped onto the mesh); false when the agent is not on the
    /// mesh or the target is too far from it. The path comes within the frame's budget.
    bool SetDestination(Vec3 target);
    /// The last requested destination (the agent's position when none).
    Vec3 destination() const;
    /// Moves the agent to the mesh point nearest `position` and clears its path; false (agent
    /// unchanged) when no mesh is near.
    bool Warp(Vec3 position);
    /// Drops the path; the agent brakes to a stop.
    void ResetPath();

    /// Distance along the path to its end; infinity while the path is pending, 0 without one.
    float remainingDistance() const;
    /// A path was requested and has not been computed yet.
    bool pathPending() const;
    bool hasPath() const;
    /// The path ends short of the destination (it is unreachable).
    bool isPathPartial() const;
    /// The agent is in the crowd, standing on a polygon.
    bool isOnNavMesh() const;
    Vec3 velocity() const;
    /// The simulated position (equals the transform's while updatePosition is on).
    Vec3 nextPosition() const;

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshAgent() override;

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

private:
    friend class NavSystem;
    // A slot in the system's agent table; a copy (clone) starts without one.
    struct Slot {
        int index = -1;
    };
    CopyStartsEmpty<Slot> slot_;
};

}  // namespace tt
