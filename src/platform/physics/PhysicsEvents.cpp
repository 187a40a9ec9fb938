#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <functional>

#include "platform/physics/Rigidbody.h"

namespace tt {

using namespace physics_detail;

namespace {

bool ByOrder(const PairRecord& x, const PairRecord& y) {
    return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
}

template <class Call>
void SendToObject(GameObject* go, const std::function<bool()>& stillValid, Call&& call) {
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (!dynamic_cast<Transform*>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets) {
        if (!stillValid()) return;
        if (Component* c = r.get()) call(*c);
    }
}

}  // namespace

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

ColliderSlot* PhysicsWorld::Impl::LiveSlot(const Ref<Collider>& c, uint32_t regId, PhysicsWorld* self) const {
    Collider* col = c.get();
    ColliderSlot* s = col ? const_cast<Impl*>(this)->RegisteredSlot(*col, self) : nullptr;
    return s && s->regId == regId ? s : nullptr;
}

void PhysicsWorld::Impl::FindTriggerPairs(PhysicsWorld* self) {
    std::vector<PairRecord> current;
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
        grid.Query(s->shape.aabbMin, s->shape.aabbMax, Layers::CollisionMask(s->layer), [&](uint32_t id) {
            ColliderSlot* o = &slots[id];
            if (o == s || o->go == s->go || (!s->isTrigger && !o->isTrigger)) return;
            if (o->reposed && o->regId < s->regId) return;  // found from o's side
            // Shape first: it reads only the slot, the destroyed test reaches into the object.
            if (!shapes::Overlap(s->shape, o->shape)) return;
            if (o->go->isDestroyed()) return;
            current.push_back(MakePair(*s, *o));
        });
    }
    for (uint32_t index : reposed)
        if (ColliderSlot* s = SlotAt(index)) s->reposed = false;
    reposed.clear();
    auto byKey = [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; };
    std::sort(current.begin(), current.end(), byKey);
    size_t i = 0, j = 0;
    while (i < current.size() || j < triggerPairs.size()) {
        if (j == triggerPairs.size() || (i < current.size() && current[i].key < triggerPairs[j].key)) {
            pendingEnters.push_back(current[i++]);
        } else if (i == current.size() || triggerPairs[j].key < current[i].key) {
            const PairRecord& gone = triggerPairs[j++];
            if (SlotAlive(gone.a, gone.regA, self) && SlotAlive(gone.b, gone.regB, self))
                pendingExits.push_back(gone);
        } else {
            ++i, ++j;
        }
    }
    triggerPairs = std::move(current);
}

void PhysicsWorld::Impl::FindContacts(PhysicsWorld* self) {
    std::vector<ContactRecord> current;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        ColliderSlot* s0 = nullptr;
        ColliderSlot* s1 = nullptr;
        ContactRecord rec;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > settings.contactDistance) continue;
            if (!s0) {
                s0 = SlotOf(o0, pt.m_index0);
                s1 = SlotOf(o1, pt.m_index1);
                if (!s0 || !s1) break;
            }
            Vec3 mid = (ToVec(pt.getPositionWorldOnA()) + ToVec(pt.getPositionWorldOnB())) * 0.5f;
            rec.points.push_back({mid, ToVec(pt.m_normalWorldOnB), pt.getDistance(), pt.getAppliedImpulse()});
        }
        if (!s0 || !s1 || rec.points.empty()) continue;
        rec.pair = MakePair(*s0, *s1);
        // The manifold's normal points from body 1 to body 0; keep it pointing at `a`.
        if (rec.pair.regA != s0->regId)
            for (auto& p : rec.points) p.normal = -p.normal;
        auto velocityOf = [](const ColliderSlot* s) {
            if (!s->body) return Vec3(0);
            return s->body->kinematic ? ToVec(s->body->body->getLinearVelocity()) : s->body->impactVelocity;
        };
        bool aIs0 = rec.pair.regA == s0->regId;
        rec.velocityA = velocityOf(aIs0 ? s0 : s1);
        rec.velocityB = velocityOf(aIs0 ? s1 : s0);
        current.push_back(std::move(rec));
    }
    std::sort(current.begin(), current.end(),
              [](const ContactRecord& x, const ContactRecord& y) { return x.pair.key < y.pair.key; });
    // Several manifolds of one pair (compound parts) become one contact.
    std::vector<ContactRecord> merged;
    for (auto& c : current) {
        if (!merged.empty() && merged.back().pair.key == c.pair.key)
            merged.back().points.insert(merged.back().points.end(), c.points.begin(), c.points.end());
        else
            merged.push_back(std::move(c));
    }
    size_t j = 0;
    for (auto& c : merged) {
        while (j < contactPairs.size() && contactPairs[j].pair.key < c.pair.key) ++j;
        bool known = j < contactPairs.size() && contactPairs[j].pair.key == c.pair.key;
        if (!known && SlotAlive(c.pair.a, c.pair.regA, self) && SlotAlive(c.pair.b, c.pair.regB, self))
            pendingCollisions.push_back(c);
    }
    contactPairs = std::move(merged);
}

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
        std::function<bool()> valid = [&] {
            return m.SlotAlive(p.a, p.regA, this) && m.SlotAlive(p.b, p.regB, this);
        };
        if (!valid()) return;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        SendToObject(a->gameObject(), valid,
                     [&](Component& c) { enter ? c.OnTriggerEnter(*b) : c.OnTriggerExit(*b); });
        SendToObject(b->gameObject(), valid,
                     [&](Component& c) { enter ? c.OnTriggerEnter(*a) : c.OnTriggerExit(*a); });
    };
    for (auto& p : exits) deliverTrigger(p, false);
    for (auto& p : enters) deliverTrigger(p, true);

    for (auto& rec : collisions) {
        const PairRecord& p = rec.pair;
        std::function<bool()> valid = [&] {
            return m.SlotAlive(p.a, p.regA, this) && m.SlotAlive(p.b, p.regB, this);
        };
        if (!valid()) continue;
        Collider* a = p.a.get();
        Collider* b = p.b.get();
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
        Collision forA = make(a, b, 1.f, rec.velocityA, rec.velocityB);
        Collision forB = make(b, a, -1.f, rec.velocityB, rec.velocityA);
        SendToObject(a->gameObject(), valid, [&](Component& c) { c.OnCollisionEnter(forA); });
        SendToObject(b->gameObject(), valid, [&](Component& c) { c.OnCollisionEnter(forB); });
    }
}

}  // namespace tt
