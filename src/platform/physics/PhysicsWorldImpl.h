#pragma once
// PhysicsWorld's internal state, shared by its source files (one concept each: the world and
// its registrations, transform sync, the library's bodies, event search, queries). Only the
// physics module includes this.

#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/SlotTable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeTests.h"
#include "platform/physics/SpatialGrid.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace tt {

namespace physics_detail {

inline btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Tags in btCollisionObject::getUserIndex() saying what getUserPointer() is.
constexpr int kStandaloneTag = 1;
constexpr int kBodyTag = 2;

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

inline Vec3 Factors(uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
    return {constraints & x ? 0.f : 1.f, constraints & y ? 0.f : 1.f, constraints & z ? 0.f : 1.f};
}

}  // namespace physics_detail

struct BodySlot;

struct ColliderSlot {
    uint32_t generation = 1;
    bool inUse = false;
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
    bool reposed = false;  // shape, layer or kind set since the last trigger search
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

namespace physics_detail {

inline BodySlot* BodyOf(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag ? static_cast<BodySlot*>(o->getUserPointer()) : nullptr;
}

inline GameObject* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) return static_cast<BodySlot*>(o->getUserPointer())->go;
    if (o->getUserIndex() == kStandaloneTag) return static_cast<ColliderSlot*>(o->getUserPointer())->go;
    return nullptr;
}

inline ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kStandaloneTag) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (BodySlot* b = BodyOf(o)) {
        if (b->parts.empty()) return nullptr;
        if (childIndex < 0 || childIndex >= static_cast<int>(b->parts.size())) childIndex = 0;
        return b->parts[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

inline bool IsDynamicBody(const btCollisionObject* o) {
    BodySlot* b = BodyOf(o);
    return b && !b->parts.empty() && !o->isStaticOrKinematicObject();
}

// Solid pairs worth a narrow phase: at least one moving body, never two parts of one object.
// Layers are checked per step in the near callback because game code changes them at any time.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace physics_detail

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

struct PhysicsWorld::Impl final : TransformListener {
    Engine* engine = nullptr;
    PhysicsSettings settings;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_detail::PairFilter filter;

    // Colliders filed by layer: the trigger search looks only at layers that may touch; a query
    // gives colliders on the other layers one look each (see MayBeInMask).
    SpatialGrid grid;
    // Stable addresses: Bullet objects, bodies and the active list point at slots.
    StableSlotTable<ColliderSlot, 256> slots;
    std::vector<const GameObject*> owners;  // by slot index, for a look at the layer without the slot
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
    std::vector<uint32_t> reposed;         // slots with `reposed` set (maybe twice, maybe freed)
    uint32_t pairMatrixVersion = 0;        // of Layers' matrix at the last trigger search
    std::vector<uint64_t> contactKeys;     // pairs touching after the last step, sorted
    std::vector<PairRecord> pendingEnters, pendingExits;
    std::vector<ContactRecord> pendingCollisions;

    std::vector<ColliderSlot*> scratch;
    // A touching manifold of the last step, before manifolds of one pair are merged.
    struct ManifoldHit {
        uint64_t key = 0;
        int manifold = 0;
        ColliderSlot* s0 = nullptr;  // of the manifold's body 0
        ColliderSlot* s1 = nullptr;
    };
    std::vector<ManifoldHit> manifoldHits;
    std::vector<uint64_t> keyScratch;
    std::vector<PairRecord> pairScratch;
    PhysicsStats stats;

    explicit Impl(const PhysicsSettings& s);
    ~Impl();

    /// The slot of a collider registered here, or null.
    ColliderSlot* RegisteredSlot(const Collider& c, const PhysicsWorld* self) {
        if (c.world_.value != self) return nullptr;
        return slots.Find(c.slot_->index, c.slot_->generation);
    }
    const ColliderSlot* RegisteredSlot(const Collider& c, const PhysicsWorld* self) const {
        return const_cast<Impl*>(this)->RegisteredSlot(c, self);
    }
    /// The slot at a grid id or a reposed entry, or null once it was released.
    ColliderSlot* SlotAt(uint32_t index) {
        ColliderSlot& s = slots[index];
        return s.inUse ? &s : nullptr;
    }

    bool SlotAlive(const Ref<Collider>& c, uint32_t regId, PhysicsWorld* self) const {
        Collider* col = c.get();
        const ColliderSlot* s = col ? RegisteredSlot(*col, self) : nullptr;
        return s && s->regId == regId && !s->go->isDestroyed() && s->go->activeInHierarchy();
    }

    // Transform sync (PhysicsSync.cpp): objects moved or changed since the last look.
    GoRecord& RecordOf(GameObject* go);
    void EraseRecord(std::unordered_map<const GameObject*, GoRecord>::iterator it);
    void OnTransformChanged(uint32_t cookie) override;
    void SyncBodyPose(BodySlot& b);
    void SyncMoved();
    void MarkDirty(const GameObject* go);
    void ProcessDirty();
    // Recomputes the world shape from the transform. False when the scale changed under a
    // solid collider, whose library shape then has to be rebuilt.
    bool UpdatePose(ColliderSlot& s);
    void FullSync();

    // Files the collider in the grid under its object's layer as it is now (a layer outside
    // 0..31, which touches nothing, under none: queries still look at it in case it changes).
    void File(ColliderSlot& s) {
        s.layer = s.go->layer;
        grid.Set(s.index, s.shape.aabbMin, s.shape.aabbMax, s.layer, s.isTrigger);
        if (!s.reposed) {
            s.reposed = true;
            reposed.push_back(s.index);
        }
    }

    // Queries check each candidate's live layer, so filing under a changed layer can wait for
    // the step.
    void SyncForQuery() {
        if (dirty.empty() && moved.empty()) return;
        ProcessDirty();
        SyncMoved();
        ProcessDirty();
    }

    // The library side (PhysicsBodies.cpp): shapes, solid objects and bodies.
    std::unique_ptr<btCollisionShape> MakeShape(const ColliderSlot& s);
    void RemoveBodyFromWorld(BodySlot& b);
    void Rebuild(GoRecord& rec);
    void ApplyBodySettings(BodySlot& b);
    void BuildBody(BodySlot& b);
    void ReconcileBodies();
    void Integrate(float dt);
    void WriteBack();

    btTransform ShapePose(const ColliderSlot& s) const {
        return btTransform(physics_detail::Bt(s.transform->rotation()), physics_detail::Bt(s.shape.center));
    }

    // Event search (PhysicsEvents.cpp).
    PairRecord MakePair(const ColliderSlot& x, const ColliderSlot& y) const;
    /// The registered slot of `c` made by registration `regId`, or null.
    ColliderSlot* LiveSlot(const Ref<Collider>& c, uint32_t regId, PhysicsWorld* self) const;
    void FindTriggerPairs(PhysicsWorld* self);
    void FindContacts(PhysicsWorld* self);
};

}  // namespace tt
