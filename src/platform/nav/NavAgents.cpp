/*
 * Connects NavMeshAgent components to the agents of a Detour crowd. Each registered component owns
 * a slot in `agents`, and a slot whose `crowdIdx` is negative is known but off the mesh. PrePass
 * carries component settings, outside moves of the transform and a speed limit into the crowd;
 * PostPass carries the resulting position and heading back and decides on arrival. Both share
 * `written` and `writtenVersion`, which tell the system's own transform writes from anyone else's,
 * and PrePass brakes by the `remaining` distance that PostPass measured.
 */
#include "platform/nav/NavSystemImpl.h"

#include <DetourCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/FreeList.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace tt {

using namespace nav_detail;

namespace {

constexpr float kArriveEpsilon = 0.01f;
constexpr float kNudgeDistance = 1.f;  // external moves shorter than this slide along the mesh

}  // namespace

// Brings component values into the range the crowd can take; the upper radius limit is the one the
// crowd was created with. Ranges scale with the radius: 0.5 gives a neighbour query of 6 and a
// path optimization range of 15.
dtCrowdAgentParams NavSystem::Impl::ParamsOf(const NavMeshAgent& c) const {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(c.radius, 0.01f, cfg.maxAgentRadius);
    p.height = std::max(c.height, 0.01f);
    p.maxAcceleration = std::max(c.acceleration, 0.f);
    p.maxSpeed = 0.f;  // set every frame from the path state
    const bool avoid = c.obstacleAvoidanceType != ObstacleAvoidanceType::None;
    // A range of (almost) zero: no neighbours, so it is neither steered nor pushed by others.
    p.collisionQueryRange = avoid ? p.radius * 12.f : 1e-3f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Shifts the enum down by one to index the crowd's avoidance settings. The floor at 0 matters
    // because -1 would become 255 in an unsigned char.
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(std::max(0, static_cast<int>(c.obstacleAvoidanceType) - 1));
    p.separationWeight = 0.f;
    return p;
}

int NavSystem::Impl::Register(NavMeshAgent& c) {
    const int slot = TakeFreeIndex(agents, freeAgents);
    // The serial outlives the reset of the slot and keeps rising, so a number noted for an earlier
    // user of the slot no longer matches.
    const uint32_t serial = agents[static_cast<size_t>(slot)].serial + 1;
    agents[static_cast<size_t>(slot)] = Agent{};
    Agent& a = agents[static_cast<size_t>(slot)];
    a.serial = serial;
    a.comp = &c;
    a.simPos = c.transform()->position();
    a.hadUpdatePosition = c.updatePosition;
    c.slot_->index = slot;
    // Without a mesh, or with no polygon in reach, the agent stays registered and PrePass tries
    // again once its object moves.
    if (baked) Place(a, a.simPos);
    return slot;
}

// The check on `comp` makes a repeated call, or one with a stale index, do nothing, so a slot is
// not put on the free list twice.
void NavSystem::Impl::Unregister(NavMeshAgent& c) {
    const int slot = c.slot_->index;
    if (slot < 0 || static_cast<size_t>(slot) >= agents.size() ||
        agents[static_cast<size_t>(slot)].comp != &c)
        return;
    Agent& a = agents[static_cast<size_t>(slot)];
    Unplace(a);
    a.comp = nullptr;
    ++a.serial;
    freeAgents.push_back(slot);
    c.slot_->index = -1;
}

// The result points into `agents`; do not keep it across a Register, which may grow that array.
NavSystem::Impl::Agent* NavSystem::Impl::Find(const NavMeshAgent& c) {
    const int slot = c.slot_->index;
    if (slot < 0 || static_cast<size_t>(slot) >= agents.size()) return nullptr;
    Agent& a = agents[static_cast<size_t>(slot)];
    return a.comp == &c ? &a : nullptr;
}

bool NavSystem::Impl::Place(Agent& a, Vec3 at) {
    if (!crowd) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(at), F(cfg.placementExtents), &filter, &ref, nearest);
    if (!ref) return false;
    const dtCrowdAgentParams p = ParamsOf(*a.comp);
    const int idx = AddToCrowd(nearest, p);
    // AddToCrowd has already tried to grow the crowd by now. The error is logged once, not on each
    // retry.
    if (idx < 0) {
        if (!warnedFull)
            Log::Error("nav: the crowd is full (" + std::to_string(cfg.maxAgents) +
                       " slots); raise NavSystemConfig::maxAgents");
        warnedFull = true;
        return false;
    }
    a.crowdIdx = idx;
    a.simPos = V(nearest);
    // `hasDestination` is left alone, so a caller can request the path again after placing the
    // agent.
    a.hasPath = a.pending = a.arrived = false;
    WriteTransform(a);
    return true;
}

// Keeps the destination, so an agent that finds the mesh again in PrePass resumes its trip. The
// new serial marks what was noted before as out of date.
void NavSystem::Impl::Unplace(Agent& a) {
    if (a.crowdIdx >= 0 && crowd) crowd->removeAgent(a.crowdIdx);
    a.crowdIdx = -1;
    a.hasPath = a.pending = a.arrived = false;
    ++a.serial;
}

void NavSystem::Impl::WriteTransform(Agent& a) {
    if (!a.comp->updatePosition) return;
    Transform* tf = a.comp->transform();
    tf->SetPosition(a.simPos);
    // Remembers position and version as the transform reports them after the write, so PrePass
    // does not take this move for an outside one.
    a.written = tf->position();
    a.writtenVersion = tf->version();
}

bool NavSystem::Impl::SetDestination(NavMeshAgent& c, Vec3 target) {
    Rebuild();
    Agent* a = Find(c);
    if (a && a->crowdIdx < 0 && baked) Place(*a, c.transform()->position());
    if (!a || a->crowdIdx < 0) {
        Log::Info("NavMeshAgent.SetDestination: " + c.gameObject()->name + " is not on the nav mesh");
        return false;
    }
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(target), F(cfg.destinationExtents), &filter, &ref, nearest);
    // A target with no polygon near it fails here, before the current destination is touched.
    if (!ref) return false;
    a->hasDestination = true;
    // Stores the target as given, not the snapped point, for later path requests after the agent
    // is moved or placed again.
    a->destination = target;
    RequestPath(static_cast<int>(a - agents.data()));
    return true;
}

bool NavSystem::Impl::Warp(NavMeshAgent& c, Vec3 position) {
    Rebuild();
    Agent* a = Find(c);
    if (!a || !crowd) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(position), F(cfg.placementExtents), &filter, &ref, nearest);
    if (!ref) return false;
    // Dropped only once a polygon is found, so a failed lookup leaves the current trip running.
    a->hasDestination = false;
    if (a->crowdIdx < 0) return Place(*a, position);
    ClearPath(*a);
    dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIdx);
    // The crowd agent is edited in place, so whatever belongs to the old spot must go: the
    // corridor, the cached walls, the velocities that would carry it onward and the corners it was
    // steering to.
    ag->corridor.reset(ref, nearest);
    ag->boundary.reset();
    dtVcopy(ag->npos, nearest);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    ag->ncorners = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    a->simPos = V(nearest);
    WriteTransform(*a);
    return true;
}

// Something other than the agent moved the object: follow it onto the mesh.
void NavSystem::Impl::FollowTransform(size_t slot, Agent& a, dtCrowdAgent* ag, Vec3 p) {
    // A short push, say 0.3, slides along the mesh and keeps the corridor, so the path goes on. A
    // longer jump looks up a new polygon and resets the corridor to it, which loses the path and
    // calls for a new request.
    if (glm::distance(p, V(ag->npos)) < kNudgeDistance) {
        ag->corridor.movePosition(F(p), query.get(), &filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
    } else {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(F(p), F(cfg.placementExtents), &filter, &ref, nearest);
        if (!ref) {
            // The caller must check `crowdIdx` afterwards, since `ag` no longer belongs to this
            // agent.
            Unplace(a);
            return;
        }
        ag->corridor.reset(ref, nearest);
        ag->boundary.reset();
        dtVcopy(ag->npos, nearest);
        dtVset(ag->vel, 0, 0, 0);
        if (a.hasDestination) RequestPath(static_cast<int>(slot));
    }
    a.simPos = V(ag->npos);
}

// The floor lets an agent with a stopping distance of 0 arrive despite rounding.
float NavSystem::Impl::ArriveThreshold(const NavMeshAgent& c) const {
    return std::max(c.stoppingDistance, kArriveEpsilon);
}

void NavSystem::Impl::PrePass(float dt) {
    for (size_t i = 0; i < agents.size(); ++i) {
        Agent& a = agents[i];
        if (!a.comp) continue;
        NavMeshAgent& c = *a.comp;
        Transform* tf = c.transform();
        if (a.crowdIdx < 0) {
            // Off the mesh: retry when the object is moved there.
            if (c.updatePosition && crowd && tf->version() != a.writtenVersion) {
                // Noted before the attempt, so a failed placement is not repeated until the
                // transform changes again.
                a.writtenVersion = tf->version();
                if (Place(a, tf->position()) && a.hasDestination) RequestPath(static_cast<int>(i));
            }
            continue;
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
        const dtCrowdAgentParams p = ParamsOf(c);
        ag->params.radius = p.radius;
        ag->params.height = p.height;
        ag->params.maxAcceleration = p.maxAcceleration;
        ag->params.collisionQueryRange = p.collisionQueryRange;
        ag->params.pathOptimizationRange = p.pathOptimizationRange;
        ag->params.updateFlags = p.updateFlags;
        ag->params.obstacleAvoidanceType = p.obstacleAvoidanceType;
        if (c.updatePosition) {
            const bool switchedOn = !a.hadUpdatePosition;
            // The version is a cheap first test and the distance then filters out changes that did
            // not move the object. When updatePosition has just been switched on, the object may
            // be far from the simulated position, so it is followed in any case.
            if (switchedOn || tf->version() != a.writtenVersion) {
                const Vec3 now = tf->position();
                if (switchedOn || glm::distance(now, a.written) > 1e-4f) FollowTransform(i, a, ag, now);
                if (a.crowdIdx < 0) {
                    // This skips the assignment below, so the flag has to be stored here too.
                    a.hadUpdatePosition = c.updatePosition;
                    continue;
                }
            }
        }
        a.hadUpdatePosition = c.updatePosition;
        float speed = 0.f;
        // A stopped or arrived agent keeps its path and merely gets a speed limit of 0.
        if (a.hasPath && !a.arrived && !c.isStopped) {
            speed = std::max(c.speed, 0.f);
            if (c.autoBraking && a.endInCorners) {
                // Aim just inside the stopping distance, a frame early and braking below the
                // acceleration limit, so the agent crosses it nearly at rest.
                const float step = glm::length(V(ag->vel)) * dt;
                // The limit follows v = sqrt(2 * brake * left). With stopping distance 0.5,
                // remaining 3.51, velocity 3 and dt 0.02, left is 3.51 - 0.45 - 0.06 = 3;
                // acceleration 8 gives brake 6, so the limit is sqrt(36) = 6.
                const float left = a.remaining - ArriveThreshold(c) * 0.9f - step;
                const float brake = 0.75f * std::max(c.acceleration, 0.f);
                speed = std::min(speed, std::sqrt(2.f * brake * std::max(left, 0.f)));
            }
        }
        ag->params.maxSpeed = speed;
    }
}

void NavSystem::Impl::PostPass(float dt) {
    for (Agent& a : agents) {
        if (!a.comp || a.crowdIdx < 0) continue;
        NavMeshAgent& c = *a.comp;
        const dtCrowdAgent* ag = crowd->getAgent(a.crowdIdx);
        a.simPos = V(ag->npos);
        if (c.updatePosition) {
            Transform* tf = c.transform();
            // The world rotation does not depend on the local position: read both poses in one
            // clean state, so moving and turning dirty the transform once.
            const Vec3 was = tf->position();
            const Quat facing = tf->rotation();
            if (glm::distance(was, a.simPos) > 1e-6f) tf->SetPosition(a.simPos);
            const Vec3 v(ag->vel[0], 0, ag->vel[2]);
            // The squared length means a speed above 0.01. Below that the heading is mostly noise,
            // and normalizing a zero vector would fail, so the facing stays.
            if (c.updateRotation && glm::dot(v, v) > 1e-4f) {
                const Quat want = math::LookRotation(glm::normalize(v));
                tf->SetRotation(math::RotateTowards(facing, want, c.angularSpeed * dt));
            }
            a.written = tf->position();
            a.writtenVersion = tf->version();
        }
        if (a.hasPath && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            bool end = false;
            a.remaining = CornerDistance(*ag, a, end);
            a.endInCorners = end;
            // Arriving and leaving use different limits so the state does not flicker. With a
            // threshold of 0.5 and radius 0.5, the agent arrives at 0.5 and sets off again only
            // beyond 1.0, or when the corners no longer reach the path's end.
            const float thr = ArriveThreshold(c);
            if (end && a.remaining <= thr)
                a.arrived = true;
            else if (a.arrived && (!end || a.remaining > thr + std::max(c.radius, 0.1f)))
                a.arrived = false;  // pushed away: walk back
        }
    }
}

// ---------------------------------------------------------------- component plumbing

void NavSystem::AgentEnabled(NavMeshAgent& a) {
    if (!impl_->Find(a)) impl_->Register(a);
}

void NavSystem::AgentDisabled(NavMeshAgent& a) {
    impl_->Unregister(a);
}

bool NavSystem::AgentSetDestination(NavMeshAgent& a, Vec3 target) {
    return impl_->SetDestination(a, target);
}

bool NavSystem::AgentWarp(NavMeshAgent& a, Vec3 position) {
    return impl_->Warp(a, position);
}

void NavSystem::AgentResetPath(NavMeshAgent& a) {
    if (Impl::Agent* r = impl_->Find(a)) {
        // Without this, a later long move of the object would request the old path again.
        r->hasDestination = false;
        impl_->ClearPath(*r);
    }
}

NavSystem::AgentState NavSystem::AgentQuery(const NavMeshAgent& a) const {
    AgentState s;
    Impl::Agent* r = impl_->Find(a);
    if (!r) return s;
    s.pending = r->pending;
    s.hasPath = r->hasPath;
    s.partial = r->partial;
    s.hasDestination = r->hasDestination;
    s.destination = r->destination;
    s.position = r->simPos;
    if (r->crowdIdx >= 0) {
        const dtCrowdAgent* ag = impl_->crowd->getAgent(r->crowdIdx);
        // The polygon is checked as well, since a walking agent may still hold a reference the
        // mesh no longer knows.
        s.onMesh = ag->state == DT_CROWDAGENT_STATE_WALKING &&
                   impl_->mesh->isValidPolyRef(ag->corridor.getFirstPoly());
        s.velocity = V(ag->vel);
        s.position = V(ag->npos);
    }
    return s;
}

// Gives infinity while a path is pending and 0 without one. The value from PostPass serves when
// its corners reached the end; otherwise the corridor is walked here, so corners at (3,0,0) and
// (3,0,4) seen from the origin add up to 3 + 4 = 7.
float NavSystem::AgentRemaining(const NavMeshAgent& a) const {
    Impl::Agent* r = impl_->Find(a);
    if (!r) return 0.f;
    if (r->pending) return NavMeshAgent::kInfinity;
    if (!r->hasPath || r->crowdIdx < 0) return 0.f;
    if (r->endInCorners) return r->remaining;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(r->crowdIdx);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return r->remaining;
    constexpr int kMax = 64;
    std::array<float, kMax * 3> verts;
    std::array<unsigned char, kMax> flags;
    std::array<dtPolyRef, kMax> polys;
    const int n = ag->corridor.findCorners(verts.data(), flags.data(), polys.data(), kMax, impl_->query.get(),
                                           &impl_->filter);
    float d = 0.f;
    Vec3 prev = V(ag->npos);
    for (int i = 0; i < n; ++i) {
        const Vec3 c = V(&verts[static_cast<size_t>(i) * 3]);
        d += glm::distance(prev, c);
        prev = c;
    }
    // If the corner list stops short of the end, the rest is counted as a straight line. Testing n
    // first keeps the index from going below 0.
    if (n == 0 || !(flags[static_cast<size_t>(n - 1)] & DT_STRAIGHTPATH_END))
        d += glm::distance(prev, r->endPos);
    return d;
}

}  // namespace tt
