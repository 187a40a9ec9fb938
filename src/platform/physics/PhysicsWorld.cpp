#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpatialGrid.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {

namespace {

PhysicsWorld* gCurrent = nullptr;

btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Tags in btCollisionObject::getUserIndex() saying what getUserPointer() is.
constexpr int kStandaloneTag = 1;
constexpr int kBodyTag = 2;

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

Vec3 Factors(uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
    return {constraints & x ? 0.f : 1.f, constraints & y ? 0.f : 1.f, constraints & z ? 0.f : 1.f};
}

}  // namespace

struct BodySlot;

struct ColliderSlot {
    Collider* collider = nullptr;
    GameObject* go = nullptr;
    Transform* transform = nullptr;
    uint32_t index = 0;  // also the grid id
    uint32_t regId = 0;  // new at every registration, so a re-enabled collider starts fresh pairs
    uint64_t order = 0;
    uint32_t seenVersion = 0;
    int layer = 0;  // the object's layer when last filed in the grid
    bool posed = false;
    bool isTrigger = false;
    shapes::WorldShape shape;
    Vec3 scale{1};
    BodySlot* body = nullptr;  // part of this body's shape
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // a solid collider without a body
    size_t activePos = 0;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    GameObject* go = nullptr;
    Transform* t = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::vector<ColliderSlot*> parts;
    uint32_t writtenVersion = 0;
    bool inWorld = false;
    btTransform lastPose;
    Vec3 impactVelocity{0};  // velocity going into the solver, for Collision::relativeVelocity
    // What the Bullet body was built with.
    float mass = 0;
    bool kinematic = false;
    uint32_t constraints = 0;
    CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
};

struct GoRecord {
    std::vector<ColliderSlot*> colliders;
    BodySlot* body = nullptr;
    uint32_t id = 0;     // the transform listener's cookie
    bool dirty = false;  // to be rebuilt
    bool moved = false;  // in the moved list
};

namespace {

BodySlot* BodyOf(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag ? static_cast<BodySlot*>(o->getUserPointer()) : nullptr;
}

GameObject* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) return static_cast<BodySlot*>(o->getUserPointer())->go;
    if (o->getUserIndex() == kStandaloneTag) return static_cast<ColliderSlot*>(o->getUserPointer())->go;
    return nullptr;
}

ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kStandaloneTag) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (BodySlot* b = BodyOf(o)) {
        if (b->parts.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(b->parts.size())) childIndex = 0;
        return b->parts[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

bool IsDynamicBody(const btCollisionObject* o) {
    BodySlot* b = BodyOf(o);
    return b && !b->parts.empty() && !o->isStaticOrKinematicObject();
}

// Solid pairs worth a narrow phase: at least one moving body, never two parts of one object.
// Layers are checked per step in the near callback because game code changes them at any time.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (OwnerOf(o0) == OwnerOf(o1)) return false;
        BodySlot* b0 = BodyOf(o0);
        BodySlot* b1 = BodyOf(o1);
        if ((b0 && b0->parts.empty()) || (b1 && b1->parts.empty())) return false;
        return IsDynamicBody(o0) || IsDynamicBody(o1);
    }
};

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    GameObject* g0 = OwnerOf(o0);
    GameObject* g1 = OwnerOf(o1);
    if (!g0 || !g1 || !Layers::Collide(g0->layer, g1->layer)) {
        // Stale contacts of a pair whose layers stopped touching must not push any more.
        if (pair.m_algorithm) {
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct PairRecord {
    uint64_t key = 0;
    // `a` is the older collider (lower creation order).
    Ref<Collider> a, b;
    uint32_t regA = 0, regB = 0;
    uint64_t orderA = 0, orderB = 0;
};

struct ContactRecord {
    PairRecord pair;
    struct Point {
        Vec3 point;
        Vec3 normal;  // towards a
        float separation;
        float impulse;
    };
    std::vector<Point> points;
    Vec3 velocityA{0}, velocityB{0};
};

bool ByOrder(const PairRecord& x, const PairRecord& y) {
    return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
}

}  // namespace

struct PhysicsWorld::Impl final : TransformListener {
    Engine* engine = nullptr;
    PhysicsSettings settings;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    // Colliders filed by layer: the trigger search looks only at layers that may touch; a query
    // gives colliders on the other layers one look each (see MayBeInMask).
    SpatialGrid grid;
    std::vector<std::unique_ptr<ColliderSlot>> slots;
    std::vector<const GameObject*> owners;  // by slot index, for a look at the layer without the slot
    std::vector<uint32_t> freeSlots;
    std::vector<ColliderSlot*> active;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::unordered_map<const GameObject*, GoRecord> records;
    std::vector<GoRecord*> recordById;  // by id - 1; null when free
    std::vector<uint32_t> freeRecordIds;
    std::vector<const GameObject*> dirty;
    // Records whose transform changed since their colliders were last posed, told by the
    // transforms themselves: a query after one move poses one object, whatever the world holds.
    std::vector<uint32_t> moved;
    std::vector<uint32_t> movedScratch;
    uint32_t nextRegId = 0;
    Vec3 worldMin{std::numeric_limits<float>::max()}, worldMax{-std::numeric_limits<float>::max()};

    std::vector<PairRecord> triggerPairs;  // sorted by key
    std::vector<ContactRecord> contactPairs;
    std::vector<PairRecord> pendingEnters, pendingExits;
    std::vector<ContactRecord> pendingCollisions;

    std::vector<ColliderSlot*> scratch;
    PhysicsStats stats;

    explicit Impl(const PhysicsSettings& s) : settings(s), grid(s.gridCellSize) {
        world.setGravity(btVector3(0, 0, 0));  // applied by our own integration
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&NearCallback);
    }

    ~Impl() {
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& s : slots)
            if (s && s->object) world.removeCollisionObject(s->object.get());
    }

    bool SlotAlive(const Ref<Collider>& c, uint32_t regId, PhysicsWorld* self) const {
        Collider* col = c.get();
        if (!col || col->world_.value != self) return false;
        const auto& s = slots[col->slot_.value];
        return s && s->regId == regId && !s->go->isDestroyed() && s->go->activeInHierarchy();
    }

    GoRecord& RecordOf(GameObject* go) {
        GoRecord& rec = records[go];
        if (rec.id) return rec;
        if (!freeRecordIds.empty()) {
            rec.id = freeRecordIds.back();
            freeRecordIds.pop_back();
        } else {
            recordById.push_back(nullptr);
            rec.id = static_cast<uint32_t>(recordById.size());
        }
        recordById[rec.id - 1] = &rec;
        go->transform()->SetListener(this, rec.id);
        return rec;
    }

    void EraseRecord(std::unordered_map<const GameObject*, GoRecord>::iterator it) {
        const_cast<GameObject*>(it->first)->transform()->SetListener(nullptr);
        recordById[it->second.id - 1] = nullptr;
        freeRecordIds.push_back(it->second.id);
        records.erase(it);
    }

    void OnTransformChanged(uint32_t cookie) override {
        GoRecord* rec = recordById[cookie - 1];
        if (!rec || rec->moved) return;
        rec->moved = true;
        moved.push_back(cookie);
    }

    void SyncBodyPose(BodySlot& b) {
        if (!b.inWorld || b.t->version() == b.writtenVersion) return;
        // Moved by code: the body jumps there and keeps its velocity.
        btTransform pose(Bt(b.t->rotation()), Bt(b.t->position()));
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.body->updateInertiaTensor();
        world.updateSingleAabb(b.body.get());
        b.lastPose = pose;
        b.writtenVersion = b.t->version();
    }

    void SyncMoved() {
        while (!moved.empty()) {
            movedScratch.clear();
            movedScratch.swap(moved);
            for (uint32_t id : movedScratch) {
                GoRecord* rec = recordById[id - 1];
                // A freed id may have been given to another record since; it has its own entry.
                if (!rec || !rec->moved) continue;
                rec->moved = false;
                for (ColliderSlot* s : rec->colliders)
                    if (s->transform->version() != s->seenVersion && !UpdatePose(*s)) MarkDirty(s->go);
                if (rec->body) SyncBodyPose(*rec->body);
            }
        }
    }

    void MarkDirty(const GameObject* go) {
        auto it = records.find(go);
        if (it == records.end() || it->second.dirty) return;
        it->second.dirty = true;
        dirty.push_back(go);
    }

    void ProcessDirty() {
        while (!dirty.empty()) {
            std::vector<const GameObject*> list;
            list.swap(dirty);
            for (const GameObject* go : list) {
                auto it = records.find(go);
                if (it == records.end() || !it->second.dirty) continue;
                it->second.dirty = false;
                Rebuild(it->second);
            }
        }
    }

    std::unique_ptr<btCollisionShape> MakeShape(const ColliderSlot& s) {
        const shapes::WorldShape& w = s.shape;
        switch (w.kind) {
            case shapes::Kind::Box: {
                auto box = std::make_unique<btBoxShape>(Bt(w.halfExtents));
                float minHe = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
                box->setMargin(std::clamp(minHe * 0.5f, 0.f, 0.04f));
                return box;
            }
            case shapes::Kind::Sphere:
                return std::make_unique<btSphereShape>(w.radius);
            case shapes::Kind::Capsule: {
                float core = glm::length(w.b - w.a);
                auto* cap = dynamic_cast<CapsuleCollider*>(s.collider);
                switch (cap ? cap->direction() : CapsuleCollider::Axis::Y) {
                    case CapsuleCollider::Axis::X:
                        return std::make_unique<btCapsuleShapeX>(w.radius, core);
                    case CapsuleCollider::Axis::Z:
                        return std::make_unique<btCapsuleShapeZ>(w.radius, core);
                    default:
                        return std::make_unique<btCapsuleShape>(w.radius, core);
                }
            }
        }
        return nullptr;
    }

    btTransform ShapePose(const ColliderSlot& s) const {
        return btTransform(Bt(s.transform->rotation()), Bt(s.shape.center));
    }

    // Files the collider in the grid under its object's layer as it is now (a layer outside
    // 0..31, which touches nothing, under none: queries still look at it in case it changes).
    void File(ColliderSlot& s) {
        s.layer = s.go->layer;
        grid.Set(s.index, s.shape.aabbMin, s.shape.aabbMax, s.layer);
    }

    // Recomputes the world shape from the transform. False when the scale changed under a
    // solid collider, whose library shape then has to be rebuilt.
    bool UpdatePose(ColliderSlot& s) {
        Transform* t = s.transform;
        Vec3 scale = t->lossyScale();
        bool scaleChanged = s.posed && scale != s.scale;
        s.shape = s.collider->ShapeAt(t->position(), t->rotation(), scale);
        s.scale = scale;
        s.seenVersion = t->version();
        s.posed = true;
        File(s);
        worldMin = glm::min(worldMin, s.shape.aabbMin);
        worldMax = glm::max(worldMax, s.shape.aabbMax);
        if (scaleChanged && !s.isTrigger) return false;
        if (s.object) {
            s.object->setWorldTransform(ShapePose(s));
            world.updateSingleAabb(s.object.get());
        }
        return true;
    }

    void RemoveBodyFromWorld(BodySlot& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void Rebuild(GoRecord& rec) {
        BodySlot* b = rec.body;
        if (b) {
            RemoveBodyFromWorld(*b);
            b->parts.clear();
        }
        for (ColliderSlot* s : rec.colliders) {
            if (s->object) {
                world.removeCollisionObject(s->object.get());
                s->object.reset();
            }
            s->body = nullptr;
        }
        if (b && b->body) b->body->setCollisionShape(nullptr);
        if (b) b->compound.reset();
        for (ColliderSlot* s : rec.colliders) {
            s->isTrigger = s->collider->isTrigger();
            s->posed = false;
            UpdatePose(*s);
            s->btShape.reset();
            if (s->isTrigger) continue;
            s->btShape = MakeShape(*s);
            if (b) {
                b->parts.push_back(s);
                s->body = b;
                continue;
            }
            s->object = std::make_unique<btCollisionObject>();
            s->object->setCollisionShape(s->btShape.get());
            s->object->setWorldTransform(ShapePose(*s));
            s->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            s->object->setUserPointer(s);
            s->object->setUserIndex(kStandaloneTag);
            world.addCollisionObject(s->object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter);
        }
        if (b) BuildBody(*b);
    }

    void ApplyBodySettings(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        b.constraints = rb.constraints;
        body.setLinearFactor(
            Bt(Factors(rb.constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ)));
        body.setAngularFactor(
            Bt(Factors(rb.constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ)));
        b.mode = rb.collisionDetectionMode;
        if (b.mode == CollisionDetectionMode::Discrete || b.parts.empty()) {
            body.setCcdMotionThreshold(0);
            body.setCcdSweptSphereRadius(0);
        } else {
            btVector3 mn, mx;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = (mx - mn) * 0.5f;
            float smallest = std::max(0.001f, std::min({ext.x(), ext.y(), ext.z()}));
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }

    void BuildBody(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        btCollisionShape* shape = nullptr;
        if (b.parts.empty()) {
            if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = b.placeholder.get();
        } else {
            b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
            for (ColliderSlot* s : b.parts) {
                btTransform local(btQuaternion::getIdentity(), Bt(s->scale * s->collider->center()));
                b.compound->addChildShape(local, s->btShape.get());
            }
            shape = b.compound.get();
        }
        b.mass = std::max(rb.mass, 1e-7f);
        b.kinematic = rb.isKinematic;
        btVector3 inertia(0, 0, 0);
        float mass = b.kinematic ? 0.f : b.mass;
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_linearDamping = 0;
            info.m_angularDamping = 0;
            b.body = std::make_unique<btRigidBody>(info);
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        btRigidBody& body = *b.body;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setUserPointer(&b);
        body.setUserIndex(kBodyTag);
        btTransform pose(Bt(b.t->rotation()), Bt(b.t->position()));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        b.lastPose = pose;
        body.setLinearVelocity(Bt(b.kinematic ? Vec3(0) : rb.velocity));
        body.setAngularVelocity(Bt(b.kinematic ? Vec3(0) : rb.angularVelocity));
        ApplyBodySettings(b);
        body.updateInertiaTensor();
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
        b.writtenVersion = b.t->version();
    }

    void FullSync() {
        ProcessDirty();
        SyncMoved();
        for (ColliderSlot* s : active) {
            // Game code sets layers without telling anyone: every step looks.
            if (s->go->layer != s->layer) File(*s);
        }
        ProcessDirty();
    }

    // Queries check each candidate's live layer, so filing under a changed layer can wait for
    // the step.
    void SyncForQuery() {
        if (dirty.empty() && moved.empty()) return;
        ProcessDirty();
        SyncMoved();
        ProcessDirty();
    }

    void ReconcileBodies() {
        for (auto& b : bodies) {
            Rigidbody& rb = *b->rb;
            if (!b->inWorld) continue;
            if (std::max(rb.mass, 1e-7f) != b->mass || rb.isKinematic != b->kinematic) {
                MarkDirty(b->go);
                continue;
            }
            if (rb.constraints != b->constraints || rb.collisionDetectionMode != b->mode)
                ApplyBodySettings(*b);
        }
        ProcessDirty();
    }

    void Integrate(float dt) {
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld) continue;
            Rigidbody& rb = *b.rb;
            btRigidBody& body = *b.body;
            auto& pending = rb.pending_.value;
            if (pending.hasMovePosition || pending.hasMoveRotation) {
                btTransform pose = body.getWorldTransform();
                if (pending.hasMovePosition) pose.setOrigin(Bt(pending.movePosition));
                if (pending.hasMoveRotation) pose.setRotation(Bt(pending.moveRotation));
                body.setWorldTransform(pose);
                // A kinematic body sweeps to the target (the step derives its velocity);
                // a dynamic one is placed there.
                if (!b.kinematic) body.setInterpolationWorldTransform(pose);
                body.updateInertiaTensor();
            }
            if (b.kinematic) {
                pending = {};
                continue;
            }
            const float m = b.mass;
            Vec3 g = rb.useGravity ? settings.gravity : Vec3(0);
            Vec3 v = rb.velocity + (pending.force / m + pending.accel + g) * dt + pending.impulse / m +
                     pending.velChange;
            v *= ToVec(body.getLinearFactor());
            v /= 1.f + std::max(rb.drag, 0.f) * dt;
            btVector3 angular =
                body.getInvInertiaTensorWorld() * Bt(pending.torque * dt + pending.angImpulse);
            Vec3 w = rb.angularVelocity + ToVec(angular) + pending.angAccel * dt + pending.angVelChange;
            w *= ToVec(body.getAngularFactor());
            w /= 1.f + std::max(rb.angularDrag, 0.f) * dt;
            body.setLinearVelocity(Bt(v));
            body.setAngularVelocity(Bt(w));
            b.impactVelocity = v;
            // Everything pending was applied in this step.
            pending = {};
        }
    }

    void WriteBack() {
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld) continue;
            const btTransform& pose = b.body->getWorldTransform();
            if (!b.kinematic) {
                b.rb->velocity = ToVec(b.body->getLinearVelocity());
                b.rb->angularVelocity = ToVec(b.body->getAngularVelocity());
            }
            if (pose == b.lastPose) continue;
            b.lastPose = pose;
            b.t->SetPositionAndRotation(ToVec(pose.getOrigin()), glm::normalize(ToQuat(pose.getRotation())));
            b.writtenVersion = b.t->version();
        }
    }

    PairRecord MakePair(const ColliderSlot& x, const ColliderSlot& y) const {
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

    void FindTriggerPairs(PhysicsWorld* self) {
        std::vector<PairRecord> current;
        // The sync before this filed every collider under its current layer, and the matrix is
        // symmetric, so each trigger asks only for the layers its own may touch.
        for (ColliderSlot* s : active) {
            if (!s->isTrigger || s->go->isDestroyed()) continue;
            grid.Query(s->shape.aabbMin, s->shape.aabbMax, Layers::CollisionMask(s->layer), [&](uint32_t id) {
                ColliderSlot* o = slots[id].get();
                if (o == s || o->go == s->go) return;
                if (o->isTrigger && o->regId < s->regId) return;  // found from o's side
                // Shape first: it reads only the slot, the destroyed test reaches into the object.
                if (!shapes::Overlap(s->shape, o->shape)) return;
                if (o->go->isDestroyed()) return;
                current.push_back(MakePair(*s, *o));
            });
        }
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

    void FindContacts(PhysicsWorld* self) {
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
                rec.points.push_back(
                    {mid, ToVec(pt.m_normalWorldOnB), pt.getDistance(), pt.getAppliedImpulse()});
            }
            if (!s0 || !s1 || rec.points.empty()) continue;
            rec.pair = MakePair(*s0, *s1);
            // The manifold's normal points from body 1 to body 0; keep it pointing at `a`.
            if (rec.pair.regA != s0->regId)
                for (auto& p : rec.points) p.normal = -p.normal;
            auto velocityOf = [](const ColliderSlot* s) {
                if (!s->body) return Vec3(0);
                return s->body->kinematic ? ToVec(s->body->body->getLinearVelocity())
                                          : s->body->impactVelocity;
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
};

// -------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {
    impl_->engine = &engine;
}

PhysicsWorld::~PhysicsWorld() {
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine, const PhysicsSettings& settings) {
    if (gCurrent) {
        TT_ASSERT(gCurrent->impl_->engine == &engine, "a physics world is installed in another engine");
        return *gCurrent;
    }
    std::shared_ptr<PhysicsWorld> world(new PhysicsWorld(engine, settings));
    gCurrent = world.get();
    // The hooks own the world: they outlive every object of the engine, whose colliders
    // unregister on their way out.
    engine.AddHook(FramePhase::PhysicsStep, [world] { world->Step(Time::fixedDeltaTime); });
    PhysicsWorld* raw = world.get();
    engine.AddHook(FramePhase::PhysicsEvents, [raw] { raw->DeliverEvents(); });
    for (auto& go : engine.objects()) {
        if (!go || !go->activeInHierarchy() || go->isDestroyed()) continue;
        for (auto& c : go->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get())) raw->Register(*col);
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) raw->RegisterBody(*rb);
        }
    }
    return *raw;
}

PhysicsWorld* PhysicsWorld::Current() {
    return gCurrent;
}

PhysicsSettings& PhysicsWorld::settings() {
    return impl_->settings;
}
Vec3 PhysicsWorld::gravity() const {
    return impl_->settings.gravity;
}
void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->settings.gravity = g;
}
const PhysicsStats& PhysicsWorld::stats() const {
    return impl_->stats;
}

void PhysicsWorld::Register(Collider& c) {
    if (c.world_.value == this) return;
    GameObject* go = c.gameObject();
    if (!go || go->isTemplate()) return;
    Impl& m = *impl_;
    uint32_t index;
    if (!m.freeSlots.empty()) {
        index = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(m.slots.size());
        m.slots.emplace_back();
        m.owners.emplace_back();
    }
    m.owners[index] = go;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->go = go;
    slot->transform = go->transform();
    slot->index = index;
    slot->regId = ++m.nextRegId;
    slot->order = c.order_;
    slot->activePos = m.active.size();
    m.active.push_back(slot.get());
    m.RecordOf(go).colliders.push_back(slot.get());
    m.slots[index] = std::move(slot);
    c.world_.value = this;
    c.slot_.value = index;
    m.MarkDirty(go);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.world_.value != this) return;
    Impl& m = *impl_;
    const uint32_t index = c.slot_.value;
    ColliderSlot* s = m.slots[index].get();
    if (s->object) m.world.removeCollisionObject(s->object.get());
    if (s->body) {
        // The body's compound still points at this shape: take the body out until its rebuild.
        m.RemoveBodyFromWorld(*s->body);
        if (s->body->body) s->body->body->setCollisionShape(nullptr);
        s->body->compound.reset();
        std::erase(s->body->parts, s);
        m.MarkDirty(s->go);
    }
    m.grid.Remove(index);
    auto rec = m.records.find(s->go);
    if (rec != m.records.end()) {
        std::erase(rec->second.colliders, s);
        if (rec->second.colliders.empty() && !rec->second.body) m.EraseRecord(rec);
    }
    ColliderSlot* last = m.active.back();
    m.active[s->activePos] = last;
    last->activePos = s->activePos;
    m.active.pop_back();
    m.slots[index].reset();
    m.freeSlots.push_back(index);
    c.world_.value = nullptr;
}

void PhysicsWorld::MarkShapeDirty(Collider& c) {
    if (c.world_.value == this) impl_->MarkDirty(c.gameObject());
}

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
    if (rb.world_.value == this) return;
    GameObject* go = rb.gameObject();
    if (!go || go->isTemplate()) return;
    Impl& m = *impl_;
    GoRecord& rec = m.RecordOf(go);
    if (rec.body) {
        Log::Warning("a second Rigidbody on one object is ignored: " + go->name);
        return;
    }
    auto b = std::make_unique<BodySlot>();
    b->rb = &rb;
    b->go = go;
    b->t = go->transform();
    rec.body = b.get();
    m.bodies.push_back(std::move(b));
    rb.world_.value = this;
    m.MarkDirty(go);
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb) {
    if (rb.world_.value != this) return;
    Impl& m = *impl_;
    rb.world_.value = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [&](auto& b) { return b->rb == &rb; });
    if (it == m.bodies.end()) return;
    BodySlot& b = **it;
    m.RemoveBodyFromWorld(b);
    for (ColliderSlot* s : b.parts) s->body = nullptr;
    auto rec = m.records.find(b.go);
    if (rec != m.records.end()) {
        rec->second.body = nullptr;
        if (rec->second.colliders.empty())
            m.EraseRecord(rec);
        else
            m.MarkDirty(b.go);
    }
    // Contacts of a removed body end silently, as for a removed collider.
    if (b.body) b.body->setCollisionShape(nullptr);
    m.bodies.erase(it);
}

void PhysicsWorld::SyncTransforms() {
    impl_->FullSync();
}

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    auto t0 = std::chrono::steady_clock::now();
    m.FullSync();
    m.ReconcileBodies();
    m.Integrate(dt);
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.FullSync();
    m.FindTriggerPairs(this);
    m.FindContacts(this);
    auto t1 = std::chrono::steady_clock::now();
    PhysicsStats& st = m.stats;
    st.colliders = static_cast<int>(m.active.size());
    st.triggers = static_cast<int>(
        std::count_if(m.active.begin(), m.active.end(), [](auto* s) { return s->isTrigger; }));
    st.bodies = static_cast<int>(m.bodies.size());
    st.triggerPairs = static_cast<int>(m.triggerPairs.size());
    st.contactPairs = static_cast<int>(m.contactPairs.size());
    st.steps += 1;
    st.queries = 0;
    st.stepMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
}

namespace {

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

// Queries ----------------------------------------------------------------------------------------

namespace {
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
        ColliderSlot* s = m.slots[id].get();
        if (!shapes::Overlap(query, s->shape)) return;
        if (!mask.Contains(s->go->layer) || (!triggers && s->collider->isTrigger()) || s->go->isDestroyed())
            return;
        m.scratch.push_back(s);
    });
    std::sort(m.scratch.begin(), m.scratch.end(), [](auto* x, auto* y) { return x->order < y->order; });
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
    return OverlapShape(*impl_, shapes::Box(center, glm::normalize(rotation), halfExtents), out, mask, q);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction q) {
    Impl& m = *impl_;
    m.SyncForQuery();
    ++m.stats.queries;
    std::vector<RaycastHit> hits;
    Vec3 dir = math::Normalized(direction);
    if (dir == Vec3(0) || !(maxDistance >= 0) || m.active.empty()) return hits;
    // Clip the ray to the space colliders have used so the grid walk stays finite.
    float t0 = 0, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < m.worldMin[i] || origin[i] > m.worldMax[i]) return hits;
            continue;
        }
        float a = (m.worldMin[i] - origin[i]) / dir[i], b = (m.worldMax[i] - origin[i]) / dir[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return hits;
    }
    const bool triggers = HitsTriggers(q, m.settings);
    std::vector<std::pair<RaycastHit, uint64_t>> found;
    m.grid.QuerySegment(origin + dir * t0, origin + dir * t1, [&](uint32_t id) {
        if (!MayBeInMask(m, id, mask)) return;
        ColliderSlot* s = m.slots[id].get();
        if (!mask.Contains(s->go->layer) || (!triggers && s->collider->isTrigger()) || s->go->isDestroyed())
            return;
        shapes::RayHit h;
        if (!shapes::Raycast(s->shape, origin, dir, maxDistance, h)) return;
        found.push_back({RaycastHit{s->collider, h.point, h.normal, h.distance}, s->order});
    });
    std::sort(found.begin(), found.end(), [](auto& x, auto& y) {
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance
                                                    : x.second < y.second;
    });
    for (auto& f : found) hits.push_back(f.first);
    return hits;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction q) {
    std::vector<RaycastHit> all = RaycastAll(origin, direction, maxDistance, mask, q);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

Vec3 PhysicsWorld::ClosestPoint(const Collider& collider, Vec3 point) {
    Impl& m = *impl_;
    m.SyncForQuery();
    if (collider.world_.value == this)
        return shapes::ClosestPoint(m.slots[collider.slot_.value]->shape, point);
    return collider.ClosestPoint(point);
}

// Stats and debug ---------------------------------------------------------------------------------

std::string PhysicsWorld::StatsLine() const {
    const PhysicsStats& s = impl_->stats;
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "physics: bodies %d, colliders %d (%d triggers), pairs %d trigger / %d contact, step %.3f ms",
        s.bodies, s.colliders, s.triggers, s.triggerPairs, s.contactPairs, s.stepMs);
    return buf;
}

void PhysicsWorld::DebugDraw(PhysicsDebugDraw& draw) {
    Impl& m = *impl_;
    m.SyncForQuery();
    for (ColliderSlot* s : m.active) {
        Color color = s->isTrigger ? Color(0.2f, 0.9f, 0.3f)
                      : s->body    ? (s->body->kinematic ? Color(0.3f, 0.5f, 1.f) : Color(1.f, 0.6f, 0.1f))
                                   : Color(0.6f, 0.6f, 0.6f);
        const shapes::WorldShape& w = s->shape;
        switch (w.kind) {
            case shapes::Kind::Box:
                draw.DrawWireBox(w.center, w.rotation, w.halfExtents, color);
                break;
            case shapes::Kind::Sphere:
                draw.DrawWireSphere(w.center, w.radius, color);
                break;
            case shapes::Kind::Capsule:
                draw.DrawWireCapsule(w.a, w.b, w.radius, color);
                break;
        }
    }
}

// RaycastHit helpers live here to keep Collision.h free of component headers.
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace tt
