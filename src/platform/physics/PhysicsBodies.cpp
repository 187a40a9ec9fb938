/*
 * Builds the Bullet objects behind colliders and rigidbodies and moves state between them and the
 * components around a simulation step. Rebuild turns one object's solid colliders into parts of a
 * compound body, or into separate static objects when it has no body. Before the step,
 * ReconcileBodies picks up edited Rigidbody fields and Integrate turns forces and gravity into
 * velocities; afterwards WriteBack copies velocities and poses to the components. Pairs are
 * filtered twice: PairFilter when their bounds meet, and NearCallback by layer before contacts are
 * computed.
 */
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

namespace tt {

using namespace physics_detail;

namespace {

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    GameObject* g0 = OwnerOf(o0);
    GameObject* g1 = OwnerOf(o1);
    // Layers are tested here and not in PairFilter because Bullet keeps a pair while its bounds
    // overlap, and the matrix or an object's layer can change in that time.
    if (!g0 || !g1 || !Layers::Collide(g0->layer, g1->layer)) {
        // Stale contacts of a pair whose layers stopped touching must not push any more.
        if (pair.m_algorithm) {
            // Such pairs come back every step while their layers stay apart: no allocation each time.
            thread_local btManifoldArray manifolds;
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Colliders of one object never collide with each other.
    if (OwnerOf(o0) == OwnerOf(o1)) return false;
    BodySlot* b0 = BodyOf(o0);
    BodySlot* b1 = BodyOf(o1);
    // A body without solid colliders carries just a placeholder shape, which must not touch
    // anything.
    if ((b0 && b0->parts.empty()) || (b1 && b1->parts.empty())) return false;
    return IsDynamicBody(o0) || IsDynamicBody(o1);
}

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s), grid(s.gridCellSize) {
    world.setGravity(btVector3(0, 0, 0));  // applied by our own integration
    // Bullet then refreshes bounds for active objects only, instead of for the whole world on each
    // step.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
}

PhysicsWorld::Impl::~Impl() {
    // The Bullet world holds plain pointers to these objects, so they are taken out before their
    // owners free them.
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    // Starts past slot 0, the index an unregistered collider's handle holds.
    for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i].inUse && slots[i].object) world.removeCollisionObject(slots[i].object.get());
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ColliderSlot& s) {
    const shapes::WorldShape& w = s.shape;
    switch (w.kind) {
        case shapes::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(Bt(w.halfExtents));
            float minHe = std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
            // Bullet's margin lies inside the box, so it shrinks with thin boxes: a smallest half
            // extent of 0.02 gives a margin of 0.01, and from 0.08 upwards it stays at 0.04.
            box->setMargin(std::clamp(minHe * 0.5f, 0.f, 0.04f));
            return box;
        }
        case shapes::Kind::Sphere:
            return std::make_unique<btSphereShape>(w.radius);
        case shapes::Kind::Capsule: {
            // Bullet measures capsule height between the cap centres, without the caps. The shape
            // is built along its local axis; rotation comes from the object's pose.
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

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodySlot& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Tears down everything Bullet holds for the object and builds it again from the components. The
// order matters: objects leave the world before they or their shapes are freed, and the compound
// goes before the child shapes it points to.
void PhysicsWorld::Impl::Rebuild(GoRecord& rec) {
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
        // Triggers get no Bullet shape or object, so the solver never sees them.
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
        // The user pointer is a ColliderSlot here but a BodySlot in BuildBody; the user index
        // tells which cast is right.
        s->object->setUserPointer(s);
        s->object->setUserIndex(kStandaloneTag);
        world.addCollisionObject(s->object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter);
    }
    if (b) BuildBody(*b);
}

void PhysicsWorld::Impl::ApplyBodySettings(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.constraints = rb.constraints;
    body.setLinearFactor(Bt(Factors(rb.constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ)));
    body.setAngularFactor(Bt(Factors(rb.constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ)));
    b.mode = rb.collisionDetectionMode;
    if (b.mode == CollisionDetectionMode::Discrete || b.parts.empty()) {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    } else {
        // The sweep is sized from the smallest half extent of the unrotated shape: 0.5 gives a
        // sweep once a step moves more than 0.25, with a sphere of radius 0.4. The floor of 0.001
        // keeps the threshold above zero, which would switch sweeping off.
        btVector3 mn, mx;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = (mx - mn) * 0.5f;
        float smallest = std::max(0.001f, std::min({ext.x(), ext.y(), ext.z()}));
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.8f);
    }
}

void PhysicsWorld::Impl::BuildBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    btCollisionShape* shape = nullptr;
    if (b.parts.empty()) {
        // Bullet needs a shape even for a body without solid colliders; this one supplies its
        // inertia.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
        for (ColliderSlot* s : b.parts) {
            // Parts sit on the body's own object, so they need the scaled offset but no rotation.
            // The body's origin, and so its centre of mass, is the transform's position.
            btTransform local(btQuaternion::getIdentity(), Bt(s->scale * s->collider->center()));
            b.compound->addChildShape(local, s->btShape.get());
        }
        shape = b.compound.get();
    }
    // Bullet reads a mass of zero as immovable, so a dynamic body keeps at least this tiny mass.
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
    // Setting a mass of zero marks the body static, so the flags are corrected after the mass is
    // set.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
    // The body never sleeps, so velocities set by Integrate take effect without waking it first.
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setUserPointer(&b);
    body.setUserIndex(kBodyTag);
    btTransform pose(Bt(b.t->rotation()), Bt(b.t->position()));
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two poses; equal poses
    // mean it starts at rest.
    body.setInterpolationWorldTransform(pose);
    b.lastPose = pose;
    body.setLinearVelocity(Bt(b.kinematic ? Vec3(0) : rb.velocity));
    body.setAngularVelocity(Bt(b.kinematic ? Vec3(0) : rb.angularVelocity));
    // Needs the collision shape in place, because the sweep sizes are read from it.
    ApplyBodySettings(b);
    body.updateInertiaTensor();
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.writtenVersion = b.t->version();
}

void PhysicsWorld::Impl::ReconcileBodies() {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        if (!b->inWorld) continue;
        // The same floor as in BuildBody is applied, or a mass of 0 would differ from the stored
        // value and cause a rebuild each time.
        if (std::max(rb.mass, 1e-7f) != b->mass || rb.isKinematic != b->kinematic) {
            MarkDirty(b->go);
            continue;
        }
        if (rb.constraints != b->constraints || rb.collisionDetectionMode != b->mode) ApplyBodySettings(*b);
    }
    ProcessDirty();
}

void PhysicsWorld::Impl::Integrate(float dt) {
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
            // The inertia in world space depends on the rotation, and the torque below uses it.
            body.updateInertiaTensor();
        }
        if (b.kinematic) {
            // Forces do not act on a kinematic body and are dropped, not saved up for when it
            // turns dynamic.
            pending = {};
            continue;
        }
        const float m = b.mass;
        Vec3 g = rb.useGravity ? settings.gravity : Vec3(0);
        // Forces and accelerations scale with dt, impulses and velocity changes do not. With mass
        // 2 and dt 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5.
        Vec3 v = rb.velocity + (pending.force / m + pending.accel + g) * dt + pending.impulse / m +
                 pending.velChange;
        v *= ToVec(body.getLinearFactor());
        // Dividing slows the body without ever reversing it, however large the drag: drag 50 at dt
        // 0.02 halves the speed.
        v /= 1.f + std::max(rb.drag, 0.f) * dt;
        btVector3 angular = body.getInvInertiaTensorWorld() * Bt(pending.torque * dt + pending.angImpulse);
        Vec3 w = rb.angularVelocity + ToVec(angular) + pending.angAccel * dt + pending.angVelChange;
        w *= ToVec(body.getAngularFactor());
        w /= 1.f + std::max(rb.angularDrag, 0.f) * dt;
        body.setLinearVelocity(Bt(v));
        body.setAngularVelocity(Bt(w));
        // Keeps the speed from before the solver changes it through contacts.
        b.impactVelocity = v;
        // Everything pending was applied in this step.
        pending = {};
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inWorld) continue;
        const btTransform& pose = b.body->getWorldTransform();
        if (!b.kinematic) {
            b.rb->velocity = ToVec(b.body->getLinearVelocity());
            b.rb->angularVelocity = ToVec(b.body->getAngularVelocity());
        }
        // A body that did not move leaves its transform, and so the transform's version,
        // untouched.
        if (pose == b.lastPose) continue;
        b.lastPose = pose;
        b.t->SetPositionAndRotation(ToVec(pose.getOrigin()), glm::normalize(ToQuat(pose.getRotation())));
        // Read after the write, so the stored version already includes this change.
        b.writtenVersion = b.t->version();
    }
}

}  // namespace tt
