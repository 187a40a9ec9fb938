/*
 * Turns touching colliders into trigger and collision callbacks in two stages. FindTriggerPairs
 * and FindContacts compare the pairs of this step with those kept from the last one and queue what
 * changed; DeliverEvents later empties the queues and calls the components on both objects. Queued
 * records carry the registration id of each side, which is checked again before a call, because
 * game code may remove a collider in between. Trigger pairs report both start and end, contacts
 * only their start. The trigger search relies on a sync having just posed and filed the colliders.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"

namespace tt {

using namespace physics_detail;

namespace {

// Sorts by the lower side's order first and the other side's second, so callbacks do not follow
// the order in which the search happened to find pairs.
bool ByOrder(const PairRecord& x, const PairRecord& y) {
    return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
}

// The targets are gathered first because a handler may add or remove components, which would upset
// a loop over the live list. A component that dies meanwhile yields null and is skipped, and
// stillValid is asked before each call, so one handler that removes a collider stops the rest of
// the round.
template <class Valid, class Call>
void SendToObject(GameObject* go, const Valid& stillValid, Call&& call) {
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (!dynamic_cast<Transform*>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets) {
        if (!stillValid()) return;
        if (Component* c = r.get()) call(*c);
    }
}

}  // namespace

// The side with the lower order becomes `a`, whichever side the caller names first. ByOrder and
// the sign of contact normals both build on that.
PairRecord PhysicsWorld::Impl::MakePair(const ColliderSlot& x, const ColliderSlot& y) const {
    const ColliderSlot* a = &x;
    const ColliderSlot* b = &y;
    if (a->order > b->order) std::swap(a, b);
    PairRecord p;
    p.key = PairKey(a->regId, b->regId);
    p.a = Ref<Collider>(a->collider);
    p.b = Ref<Collider>(b->collider);
    p.regA = a->regId;
    p.regB = b->regId;
    p.orderA = a->order;
    p.orderB = b->order;
    return p;
}

// Finding the collider registered is not enough: one that was removed and added again has a new
// regId, so a pair from its earlier registration gets null here.
ColliderSlot* PhysicsWorld::Impl::LiveSlot(const Ref<Collider>& c, uint32_t regId, PhysicsWorld* self) const {
    Collider* col = c.get();
    ColliderSlot* s = col ? const_cast<Impl*>(this)->RegisteredSlot(*col, self) : nullptr;
    return s && s->regId == regId ? s : nullptr;
}

void PhysicsWorld::Impl::FindTriggerPairs(PhysicsWorld* self) {
    std::vector<PairRecord>& current = pairScratch;
    current.clear();
    // An index listed twice would be searched twice and put its pairs into the result twice.
    std::sort(reposed.begin(), reposed.end());
    reposed.erase(std::unique(reposed.begin(), reposed.end()), reposed.end());
    if (Layers::matrixVersion() != pairMatrixVersion) {
        // Which layers touch changed: every collider looks again.
        pairMatrixVersion = Layers::matrixVersion();
        reposed.clear();
        for (ColliderSlot* s : active) {
            s->reposed = true;
            reposed.push_back(s->index);
        }
    }
    // Two colliders that kept their shape, layer and kind since the last search touch as they did.
    for (const PairRecord& p : triggerPairs) {
        // A pair that is not carried over is not lost yet: if a side was reposed, the search below
        // can find it again. Otherwise the merge at the end treats it as ended.
        ColliderSlot* a = LiveSlot(p.a, p.regA, self);
        ColliderSlot* b = LiveSlot(p.b, p.regB, self);
        if (a && b && !a->reposed && !b->reposed && !a->go->isDestroyed() && !b->go->isDestroyed())
            current.push_back(p);
    }
    // Every pair with a reposed side is found from that side. The sync before this filed every
    // collider under its current layer, and the matrix is symmetric, so a collider asks only for
    // the layers its own may touch.
    for (uint32_t index : reposed) {
        ColliderSlot* s = SlotAt(index);
        if (!s || !s->reposed || s->go->isDestroyed()) continue;
        auto consider = [&](uint32_t id) {
            ColliderSlot* o = &slots[id];
            if (o == s || o->go == s->go || (!s->isTrigger && !o->isTrigger)) return;
            // When both sides were reposed, both searches meet the pair, and only the one from the
            // lower regId keeps it. With ids 3 and 7, the search from 7 skips 3 and the search
            // from 3 records 7.
            if (o->reposed && o->regId < s->regId) return;  // found from o's side
            // Shape first: it reads only the slot, the destroyed test reaches into the object.
            if (!shapes::Overlap(s->shape, o->shape)) return;
            if (o->go->isDestroyed()) return;
            current.push_back(MakePair(*s, *o));
        };
        // A solid collider pairs with triggers only.
        const LayerMask layers = Layers::CollisionMask(s->layer);
        if (s->isTrigger)
            grid.Query(s->shape.aabbMin, s->shape.aabbMax, layers, consider);
        else
            grid.QueryTriggers(s->shape.aabbMin, s->shape.aabbMax, layers, consider);
    }
    // The flags are cleared in a loop of their own because the search reads the flag of the other
    // side too. Clearing them one by one would let a pair be recorded twice.
    for (uint32_t index : reposed)
        if (ColliderSlot* s = SlotAt(index)) s->reposed = false;
    reposed.clear();
    auto byKey = [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; };
    std::sort(current.begin(), current.end(), byKey);
    size_t i = 0, j = 0;
    // Both lists are sorted by key, so one walk finds the differences. With old keys {2, 5} and
    // new keys {5, 9}, 2 is an exit, 5 goes on without an event and 9 is an enter.
    while (i < current.size() || j < triggerPairs.size()) {
        if (j == triggerPairs.size() || (i < current.size() && current[i].key < triggerPairs[j].key)) {
            pendingEnters.push_back(current[i++]);
        } else if (i == current.size() || triggerPairs[j].key < current[i].key) {
            const PairRecord& gone = triggerPairs[j++];
            // A pair that ended because a side is no longer registered is dropped without an exit.
            if (SlotAlive(gone.a, gone.regA, self) && SlotAlive(gone.b, gone.regB, self))
                pendingExits.push_back(gone);
        } else {
            ++i, ++j;
        }
    }
    // The new pairs become the base for the next search, and the old buffer is kept as scratch
    // space.
    triggerPairs.swap(current);
}

void PhysicsWorld::Impl::FindContacts(PhysicsWorld* self) {
    // Most pairs go on touching from step to step and need only their key: the points are
    // gathered for the pairs that start touching.
    manifoldHits.clear();
    const float reach = settings.contactDistance;
    const int n = dispatcher.getNumManifolds();
    // Bullet keeps points for shapes that are merely near each other, so a manifold counts as
    // touching only if some point is within contactDistance. One such point is enough, hence the
    // break: a manifold gives one hit at most.
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > reach) continue;
            // The parts are those of the first point in reach.
            ColliderSlot* s0 = SlotOf(m->getBody0(), pt.m_index0);
            ColliderSlot* s1 = SlotOf(m->getBody1(), pt.m_index1);
            if (s0 && s1) manifoldHits.push_back({PairKey(s0->regId, s1->regId), i, s0, s1});
            break;
        }
    }
    // Manifolds of one pair (compound parts) keep the order this sort gives them.
    std::sort(manifoldHits.begin(), manifoldHits.end(),
              [](const ManifoldHit& x, const ManifoldHit& y) { return x.key < y.key; });
    keyScratch.clear();
    // contactKeys is sorted, and groups are visited in rising key order, so j only moves forward.
    // The keys collected here come out sorted and without repeats, which the same walk needs in
    // the next step.
    size_t j = 0;
    for (size_t first = 0; first < manifoldHits.size();) {
        const uint64_t key = manifoldHits[first].key;
        size_t last = first + 1;
        while (last < manifoldHits.size() && manifoldHits[last].key == key) ++last;
        keyScratch.push_back(key);
        while (j < contactKeys.size() && contactKeys[j] < key) ++j;
        const bool known = j < contactKeys.size() && contactKeys[j] == key;
        if (!known) {
            const ManifoldHit& h = manifoldHits[first];
            ContactRecord rec;
            rec.pair = MakePair(*h.s0, *h.s1);
            if (SlotAlive(rec.pair.a, rec.pair.regA, self) && SlotAlive(rec.pair.b, rec.pair.regB, self)) {
                // Compound parts can give one pair several manifolds, and the two bodies may be
                // either way round in each, so the sign is worked out per manifold.
                for (size_t e = first; e < last; ++e) {
                    const ManifoldHit& part = manifoldHits[e];
                    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(part.manifold);
                    // The manifold's normal points from body 1 to body 0; keep it pointing at `a`.
                    const float sign = rec.pair.regA != part.s0->regId ? -1.f : 1.f;
                    for (int k = 0; k < m->getNumContacts(); ++k) {
                        const btManifoldPoint& pt = m->getContactPoint(k);
                        if (pt.getDistance() > reach) continue;
                        Vec3 mid = (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
                        Vec3 normal = ToVec(pt.m_normalWorldOnB);
                        if (sign < 0) normal = -normal;
                        rec.points.push_back({mid, normal, pt.getDistance(), pt.getAppliedImpulse()});
                    }
                }
                // The solver has already changed a dynamic body's velocity by now, so the stored
                // impactVelocity is reported instead. A kinematic body gives its current velocity,
                // and a collider without a body counts as still.
                auto velocityOf = [](const ColliderSlot* s) {
                    if (!s->body) return Vec3(0);
                    return s->body->kinematic ? ToVec(s->body->body->getLinearVelocity())
                                              : s->body->impactVelocity;
                };
                const bool aIs0 = rec.pair.regA == h.s0->regId;
                rec.velocityA = velocityOf(aIs0 ? h.s0 : h.s1);
                rec.velocityB = velocityOf(aIs0 ? h.s1 : h.s0);
                pendingCollisions.push_back(std::move(rec));
            }
        }
        first = last;
    }
    // A pair missing from this step's keys is simply forgotten. If it touches again later it
    // counts as new and is reported again.
    contactKeys.swap(keyScratch);
}

// The queues are swapped into locals before any handler runs, so whatever is queued during
// delivery waits for the next call and cannot disturb these loops.
void PhysicsWorld::DeliverEvents() {
    Impl& m = *impl_;
    std::vector<PairRecord> exits, enters;
    std::vector<ContactRecord> collisions;
    exits.swap(m.pendingExits);
    enters.swap(m.pendingEnters);
    collisions.swap(m.pendingCollisions);
    std::sort(exits.begin(), exits.end(), ByOrder);
    std::sort(enters.begin(), enters.end(), ByOrder);
    std::sort(collisions.begin(), collisions.end(),
              [](const ContactRecord& x, const ContactRecord& y) { return ByOrder(x.pair, y.pair); });

    auto deliverTrigger = [&](const PairRecord& p, bool enter) {
        // Checked for every receiver, not just once per pair, since any handler may unregister
        // either collider.
        auto valid = [&] { return m.SlotAlive(p.a, p.regA, this) && m.SlotAlive(p.b, p.regB, this); };
        if (!valid()) return;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        SendToObject(a->gameObject(), valid,
                     [&](Component& c) { enter ? c.OnTriggerEnter(*b) : c.OnTriggerExit(*b); });
        SendToObject(b->gameObject(), valid,
                     [&](Component& c) { enter ? c.OnTriggerEnter(*a) : c.OnTriggerExit(*a); });
    };
    // All exits go out before the first enter, so an object passing from one trigger to another
    // hears of leaving before arriving.
    for (auto& p : exits) deliverTrigger(p, false);
    for (auto& p : enters) deliverTrigger(p, true);

    for (auto& rec : collisions) {
        const PairRecord& p = rec.pair;
        auto valid = [&] { return m.SlotAlive(p.a, p.regA, this) && m.SlotAlive(p.b, p.regB, this); };
        if (!valid()) continue;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        // Builds the event as seen from `self`. Velocity is other minus self: falling at (0, -5,
        // 0) onto something still gives (0, 5, 0), and the other side is told (0, -5, 0). Stored
        // normals point at `a`, so `b` gets them through a sign of -1, which also turns the summed
        // impulse round.
        auto make = [&](Collider* self, Collider* other, float sign, Vec3 vSelf, Vec3 vOther) {
            Collision c;
            c.collider = other;
            c.gameObject = other->gameObject();
            c.transform = other->transform();
            c.rigidbody = other->attachedRigidbody();
            c.relativeVelocity = vOther - vSelf;
            for (auto& pt : rec.points) {
                c.contacts.push_back({pt.point, pt.normal * sign, pt.separation, self, other});
                c.impulse += pt.normal * sign * pt.impulse;
            }
            return c;
        };
        // Both views are built before the first handler runs, so its changes do not alter what the
        // other object is told.
        Collision forA = make(a, b, 1.f, rec.velocityA, rec.velocityB);
        Collision forB = make(b, a, -1.f, rec.velocityB, rec.velocityA);
        SendToObject(a->gameObject(), valid, [&](Component& c) { c.OnCollisionEnter(forA); });
        SendToObject(b->gameObject(), valid, [&](Component& c) { c.OnCollisionEnter(forB); });
    }
}

}  // namespace tt
