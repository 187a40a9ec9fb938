/*
 * Answers overlap, ray and closest-point questions from the collider slots and the grid. Each
 * query first calls SyncForQuery, so that moves made since the last step count. The grid proposes
 * candidates, which are then tested for layer, trigger flag, destroyed state and exact shape. Hits
 * are sorted before they are returned, so the grid's visiting order never shows.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace tt {

using namespace physics_detail;

namespace {
// UseGlobal defers to the world's settings; a value other than that or Collide leaves triggers
// out.
bool HitsTriggers(QueryTriggerInteraction q, const PhysicsSettings& s) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && s.queriesHitTriggers);
}

// A query may come before the next sync sees a layer change, so colliders filed under layers
// outside the mask are not skipped blindly: each costs one look at its object's layer (no shape
// test). A collider filed under a masked layer passes; the caller still checks the live layer.
bool MayBeInMask(const PhysicsWorld::Impl& m, uint32_t id, LayerMask mask) {
    return mask.Contains(m.grid.LayerOf(id)) || mask.Contains(m.owners[id]->layer);
}
}  // namespace

static int OverlapShape(PhysicsWorld::Impl& m, const shapes::WorldShape& query, std::vector<Collider*>& out,
                        LayerMask mask, QueryTriggerInteraction q) {
    m.SyncForQuery();
    ++m.stats.queries;
    const bool triggers = HitsTriggers(q, m.settings);
    m.scratch.clear();
    m.grid.Query(query.aabbMin, query.aabbMax, [&](uint32_t id) {
        if (!MayBeInMask(m, id, mask)) return;
        ColliderSlot* s = &m.slots[id];
        if (!shapes::Overlap(query, s->shape)) return;
        // Layer and trigger flag are read from the object and the collider, not from the slot,
        // whose copies may be behind until the next full sync.
        if (!mask.Contains(s->go->layer) || (!triggers && s->collider->isTrigger()) || s->go->isDestroyed())
            return;
        m.scratch.push_back(s);
    });
    // The order value sorts the hits, so equal scenes give equal lists. It lives in the slot,
    // which is why slots are collected first and colliders taken from them afterwards.
    std::sort(m.scratch.begin(), m.scratch.end(), [](auto* x, auto* y) { return x->order < y->order; });
    // Earlier contents are replaced, not added to. The vector keeps its capacity, so a caller that
    // passes the same one each time avoids new allocations.
    out.clear();
    for (ColliderSlot* s : m.scratch) out.push_back(s->collider);
    return static_cast<int>(out.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask, q);
    return out;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                                QueryTriggerInteraction q) {
    return OverlapShape(*impl_, shapes::Sphere(center, radius), out, mask, q);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, LayerMask mask,
                                                QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapBox(center, halfExtents, rotation, out, mask, q);
    return out;
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& out,
                             LayerMask mask, QueryTriggerInteraction q) {
    // A rotation that is not of unit length would distort the box's axes, so it is normalised
    // first.
    return OverlapShape(*impl_, shapes::Box(center, glm::normalize(rotation), halfExtents), out, mask, q);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction q) {
    Impl& m = *impl_;
    m.SyncForQuery();
    ++m.stats.queries;
    std::vector<RaycastHit> hits;
    Vec3 dir = math::Normalized(direction);
    // Written as a negated comparison so that a NaN distance is turned away along with negative
    // ones. A direction without length gives no hits either.
    if (dir == Vec3(0) || !(maxDistance >= 0) || m.active.empty()) return hits;
    // Clip the ray to the space colliders have used so the grid walk stays finite.
    float t0 = 0, t1 = maxDistance;
    // Each axis narrows the range [t0, t1] in which the ray is inside the bounds. With x bounds 0
    // to 10, origin x = -5 and direction +x, the axis gives 5 to 15; a maxDistance of 8 leaves 5
    // to 8. An empty range means that nothing can be hit.
    for (int i = 0; i < 3; ++i) {
        // Along an axis the ray barely moves on, dividing would give huge or undefined values. The
        // ray is either between the bounds all the way or misses them.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < m.worldMin[i] || origin[i] > m.worldMax[i]) return hits;
            continue;
        }
        float a = (m.worldMin[i] - origin[i]) / dir[i], b = (m.worldMax[i] - origin[i]) / dir[i];
        // A negative direction component meets the far bound first.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return hits;
    }
    const bool triggers = HitsTriggers(q, m.settings);
    std::vector<std::pair<RaycastHit, uint64_t>> found;
    m.grid.QuerySegment(origin + dir * t0, origin + dir * t1, [&](uint32_t id) {
        if (!MayBeInMask(m, id, mask)) return;
        ColliderSlot* s = &m.slots[id];
        if (!mask.Contains(s->go->layer) || (!triggers && s->collider->isTrigger()) || s->go->isDestroyed())
            return;
        shapes::RayHit h;
        // The clipped range only limits the grid walk. The shape test uses the caller's origin and
        // length, so distances are measured from that origin.
        if (!shapes::Raycast(s->shape, origin, dir, maxDistance, h)) return;
        found.push_back({RaycastHit{s->collider, h.point, h.normal, h.distance}, s->order});
    });
    std::sort(found.begin(), found.end(), [](auto& x, auto& y) {
        // Hits at the same distance fall back to collider order, which keeps Raycast's choice of
        // the first one stable.
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance
                                                    : x.second < y.second;
    });
    for (auto& f : found) hits.push_back(f.first);
    return hits;
}

// Costs as much as RaycastAll, since every hit is gathered and sorted before the nearest is taken.
// `hit` is left untouched on a miss.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction q) {
    std::vector<RaycastHit> all = RaycastAll(origin, direction, maxDistance, mask, q);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

// A collider registered here answers from its synced world shape; one that is not has no slot and
// is asked directly.
Vec3 PhysicsWorld::ClosestPoint(const Collider& collider, Vec3 point) {
    Impl& m = *impl_;
    m.SyncForQuery();
    if (const ColliderSlot* s = m.RegisteredSlot(collider, this))
        return shapes::ClosestPoint(s->shape, point);
    return collider.ClosestPoint(point);
}

// RaycastHit helpers live here to keep Collision.h free of component headers.
Transform* RaycastHit::transform() const {
    // A hit without a collider gives null here instead of being dereferenced.
    return collider ? collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace tt
