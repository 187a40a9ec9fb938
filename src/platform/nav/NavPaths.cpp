/*
 * Plans paths for the agents with one sliced search at a time, under a budget shared by the frame.
 * RequestPath queues a slot with the agent's serial, Plan takes entries in order and spreads a
 * search over as many frames as it needs, and Install writes the result straight into the crowd
 * agent's corridor. A new request or ClearPath raises the serial, so older queue entries go stale
 * and are dropped when Plan reaches them.
 */
#include "platform/nav/NavSystemImpl.h"

#include <DetourCommon.h>

#include <algorithm>

#include "platform/nav/NavMesh.h"

namespace tt {

using namespace nav_detail;

namespace {

constexpr int kInstallRetries = 3;

}  // namespace

void NavSystem::Impl::RequestPath(int slot) {
    Agent& a = agents[static_cast<size_t>(slot)];
    ++a.serial;
    a.pending = true;
    a.hasPath = a.arrived = false;
    a.retries = 0;
    if (a.crowdIdx >= 0) crowd->resetMoveTarget(a.crowdIdx);  // the crowd must not plan on its own
    queue.push_back({slot, a.serial});
}

void NavSystem::Impl::ClearPath(Agent& a) {
    ++a.serial;
    a.pending = a.hasPath = a.arrived = a.partial = false;
    a.remaining = 0.f;
    if (a.crowdIdx >= 0) crowd->resetMoveTarget(a.crowdIdx);
}

void NavSystem::Impl::AbortInflight() {
    if (!inflight) return;
    inflight = false;
    // The search starts over but keeps its turn; the entry's serial is unchanged, so Plan still
    // accepts it unless the agent has a newer one.
    queue.push_front(current);
}

void NavSystem::Impl::Plan() {
    if (!pathQuery) return;
    int budget = NavMesh::pathfindingIterationsPerFrame();
    pathBuf.resize(static_cast<size_t>(std::max(cfg.maxPathPolygons, 1)));
    while (budget > 0) {
        if (inflight) {
            const Agent& a = agents[static_cast<size_t>(current.slot)];
            // Since the last frame the agent may have left, changed its request or lost its place
            // in the crowd.
            if (!a.comp || a.serial != current.serial || a.crowdIdx < 0) inflight = false;
        }
        if (!inflight) {
            if (queue.empty()) break;
            current = queue.front();
            queue.pop_front();
            Agent& a = agents[static_cast<size_t>(current.slot)];
            if (!a.comp || a.serial != current.serial) continue;
            if (a.crowdIdx < 0) {
                a.pending = false;
                continue;
            }
            const dtCrowdAgent* ag = crowd->getAgent(a.crowdIdx);
            dtPolyRef endRef = 0;
            float endPos[3];
            query->findNearestPoly(F(a.destination), F(cfg.destinationExtents), &filter, &endRef, endPos);
            if (!endRef || dtStatusFailed(pathQuery->initSlicedFindPath(ag->corridor.getFirstPoly(), endRef,
                                                                        ag->npos, endPos, &filter))) {
                a.pending = false;
                --budget;
                continue;
            }
            a.endPos = V(endPos);
            inflight = true;
        }
        int done = 0;
        const dtStatus st = pathQuery->updateSlicedFindPath(budget, &done);
        // At least 1 is charged, so the loop ends even when searches finish without an iteration.
        budget -= std::max(done, 1);
        stats.pathIterations += done;
        // pathQuery keeps the half-done search, and the next frame's budget continues it.
        if (dtStatusInProgress(st)) break;
        inflight = false;
        int n = 0;
        const dtStatus fin = pathQuery->finalizeSlicedFindPath(pathBuf.data(), &n, cfg.maxPathPolygons);
        Agent& a = agents[static_cast<size_t>(current.slot)];
        if (dtStatusFailed(fin) || n == 0) {
            a.pending = false;
            continue;
        }
        Install(a, n, (fin & DT_PARTIAL_RESULT) != 0);
    }
    stats.pendingPaths = static_cast<int>(queue.size()) + (inflight ? 1 : 0);
}

void NavSystem::Impl::Install(Agent& a, int n, bool partial) {
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIdx);
    const dtPolyRef cur = ag->corridor.getFirstPoly();
    // The agent may have moved on since the search began. On a path of 8 polygons with the agent
    // now on the third, k is 2 and the last 6 go into the corridor.
    int k = 0;
    while (k < n && pathBuf[static_cast<size_t>(k)] != cur) ++k;
    if (k == n) {
        // The agent was pushed onto a polygon off the new path while it waited: search again.
        if (++a.retries <= kInstallRetries) {
            queue.push_front(current);
        } else {
            a.pending = false;
        }
        return;
    }
    const dtPolyRef last = pathBuf[static_cast<size_t>(n - 1)];
    Vec3 end = a.endPos;
    // The search stopped short of the target's polygon, so the path leads to the point of its last
    // polygon nearest the target.
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(query->closestPointOnPoly(last, F(a.endPos), closest, nullptr))) end = V(closest);
    }
    ag->corridor.setCorridor(F(end), pathBuf.data() + k, n - k);
    // The crowd's own fields are set as if it had planned the path itself. Wall segments and
    // corners of the old route must go, and the VALID state makes the crowd steer along the
    // corridor.
    ag->boundary.reset();
    ag->targetRef = last;  // also keeps the crowd from re-planning a partial path by itself
    dtVcopy(ag->targetPos, F(end));
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->partial = partial;
    ag->ncorners = 0;
    a.pending = false;
    a.hasPath = true;
    a.partial = partial;
    a.endPos = end;
    a.arrived = false;
    a.endInCorners = false;
    a.remaining = glm::distance(V(ag->npos), end);
}

// Remaining distance over the crowd's corners; `end` tells whether they reach the path's end.
float NavSystem::Impl::CornerDistance(const dtCrowdAgent& ag, const Agent& a, bool& end) const {
    if (ag.ncorners == 0) {
        end = true;
        return glm::distance(V(ag.npos), a.endPos);
    }
    float d = 0.f;
    Vec3 prev = V(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vec3 c = V(&ag.cornerVerts[i * 3]);
        d += glm::distance(prev, c);
        prev = c;
    }
    // The crowd keeps just the next few corners. Without the end flag on the last one, d covers
    // only part of the way.
    end = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return d;
}

}  // namespace tt
