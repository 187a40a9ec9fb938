/*
 * Hands the calls of game code to the current navigation system, which runs the crowd agent; the
 * component keeps its settings and the slot index that links the two. OnEnable asks the system to
 * register the agent, and OnDisable gives the slot back. Each query first checks for a system and
 * an index of 0 or more, and falls back to a neutral answer otherwise.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Log.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene/GameObject.h"

namespace tt {

void NavMeshAgent::Visit(FieldVisitor& v) {
    v("speed", speed);
    v("angularSpeed", angularSpeed);
    v("acceleration", acceleration);
    v("stoppingDistance", stoppingDistance);
    v("autoBraking", autoBraking);
    v("radius", radius);
    v("height", height);
    v("obstacleAvoidanceType", obstacleAvoidanceType);
    v("updatePosition", updatePosition);
    v("updateRotation", updateRotation);
    v("isStopped", isStopped);
}

void NavMeshAgent::OnEnable() {
    if (NavSystem* nav = NavSystem::Current()) nav->AgentEnabled(*this);
}

void NavMeshAgent::OnDisable() {
    // An index of -1 means there is nothing to give back. A second call then does nothing, such as
    // the destructor's after a normal disable, or one that comes after the system has gone and
    // cleared the index.
    if (slot_->index < 0) return;
    if (NavSystem* nav = NavSystem::Current()) nav->AgentDisabled(*this);
    slot_->index = -1;
}

NavMeshAgent::~NavMeshAgent() {
    OnDisable();
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    NavSystem* nav = NavSystem::Current();
    if (!nav || slot_->index < 0) {
        Log::Info("NavMeshAgent.SetDestination: " + gameObject()->name + " is not an active agent");
        return false;
    }
    return nav->AgentSetDestination(*this, target);
}

Vec3 NavMeshAgent::destination() const {
    NavSystem* nav = NavSystem::Current();
    if (nav && slot_->index >= 0) {
        const NavSystem::AgentState s = nav->AgentQuery(*this);
        if (s.hasDestination) return s.destination;
    }
    return transform()->position();
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavSystem* nav = NavSystem::Current();
    return nav && slot_->index >= 0 && nav->AgentWarp(*this, position);
}

void NavMeshAgent::ResetPath() {
    if (NavSystem* nav = NavSystem::Current(); nav && slot_->index >= 0) nav->AgentResetPath(*this);
}

// An agent without a slot also reads 0, so this value alone does not tell that it has arrived.
float NavMeshAgent::remainingDistance() const {
    NavSystem* nav = NavSystem::Current();
    return nav && slot_->index >= 0 ? nav->AgentRemaining(*this) : 0.f;
}

// Each reads one field of the system's view of this agent; defaults when not registered.
#define TT_AGENT_STATE(field, fallback)            \
    NavSystem* nav = NavSystem::Current();         \
    if (!nav || slot_->index < 0) return fallback; \
    return nav->AgentQuery(*this).field

bool NavMeshAgent::pathPending() const {
    TT_AGENT_STATE(pending, false);
}
bool NavMeshAgent::hasPath() const {
    TT_AGENT_STATE(hasPath, false);
}
bool NavMeshAgent::isPathPartial() const {
    TT_AGENT_STATE(partial, false);
}
bool NavMeshAgent::isOnNavMesh() const {
    TT_AGENT_STATE(onMesh, false);
}
Vec3 NavMeshAgent::velocity() const {
    TT_AGENT_STATE(velocity, Vec3(0));
}
// The fallback is evaluated only without a system or slot, so the transform is not read for a
// registered agent.
Vec3 NavMeshAgent::nextPosition() const {
    TT_AGENT_STATE(position, transform()->position());
}

#undef TT_AGENT_STATE

}  // namespace tt
