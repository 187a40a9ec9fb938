/*
 * Owns the life of the physics world: installing it in an engine, registering colliders and
 * bodies, and running the fixed step. Registration only fills in slots and marks the object dirty;
 * the next sync does the rebuilding. Step syncs from the scene, simulates, writes results back and
 * then searches for touching pairs, while a separate hook delivers the queued events. Removal has
 * to detach shapes and bodies from the Bullet world before the memory behind them is released.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace {

PhysicsWorld* gCurrent = nullptr;

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {
    impl_->engine = &engine;
}

PhysicsWorld::~PhysicsWorld() {
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld& PhysicsWorld::Install(Engine& engine, const PhysicsSettings& settings) {
    // Installing again in the same engine returns the world already there, and the settings passed
    // in are not applied.
    if (gCurrent) {
        TT_ASSERT(gCurrent->impl_->engine == &engine, "a physics world is installed in another engine");
        return *gCurrent;
    }
    std::shared_ptr<PhysicsWorld> world(new PhysicsWorld(engine, settings));
    gCurrent = world.get();
    // The hooks own the world: they outlive every object of the engine, whose colliders
    // unregister on their way out.
    engine.AddHook(FramePhase::PhysicsStep, [world] { world->Step(Time::fixedDeltaTime); });
    // A plain pointer is enough for this hook, because the step hook shares ownership and keeps
    // the world alive.
    PhysicsWorld* raw = world.get();
    engine.AddHook(FramePhase::PhysicsEvents, [raw] { raw->DeliverEvents(); });
    // Objects already active before the world existed are registered here. Register and
    // RegisterBody return early for anything this world already holds.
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
    const uint32_t index = m.slots.Acquire();
    // owners runs parallel to the slots, so a grid id leads to its object without reading the
    // slot.
    if (m.owners.size() <= index) m.owners.resize(index + 1);
    m.owners[index] = go;
    ColliderSlot& slot = m.slots[index];
    slot.collider = &c;
    slot.go = go;
    slot.transform = go->transform();
    slot.index = index;
    // regId is new for each registration and tells old pairs from current ones. The order comes
    // from the collider itself, so registering again does not change its place in sorted results.
    slot.regId = ++m.nextRegId;
    slot.order = c.order_;
    slot.activePos = m.active.size();
    m.active.push_back(&slot);
    m.RecordOf(go).colliders.push_back(&slot);
    c.world_.value = this;
    c.slot_.value = {index, slot.generation};
    m.MarkDirty(go);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.world_.value != this) return;
    Impl& m = *impl_;
    ColliderSlot* s = m.RegisteredSlot(c, this);
    TT_ASSERT(s, "a registered collider has a slot");
    const uint32_t index = s->index;
    if (s->object) m.world.removeCollisionObject(s->object.get());
    if (s->body) {
        // The body's compound still points at this shape: take the body out until its rebuild.
        m.RemoveBodyFromWorld(*s->body);
        // Bullet holds a plain pointer to the shape, so it is cleared before the compound is
        // destroyed.
        if (s->body->body) s->body->body->setCollisionShape(nullptr);
        s->body->compound.reset();
        std::erase(s->body->parts, s);
        // The body's remaining parts need a new compound, which the rebuild provides.
        m.MarkDirty(s->go);
    }
    m.grid.Remove(index);
    auto rec = m.records.find(s->go);
    if (rec != m.records.end()) {
        std::erase(rec->second.colliders, s);
        // The record is shared by the object's colliders and its body, and goes only when neither
        // is left.
        if (rec->second.colliders.empty() && !rec->second.body) m.EraseRecord(rec);
    }
    // The last entry fills the gap, so removal needs no search or shifting: taking B out of [A, B,
    // C, D] gives [A, D, C]. The moved slot must learn its new position. When s is itself the
    // last, the steps change nothing before the pop.
    ColliderSlot* last = m.active.back();
    m.active[s->activePos] = last;
    last->activePos = s->activePos;
    m.active.pop_back();
    // The table keeps a released slot as it was: its library objects go here.
    s->object.reset();
    s->btShape.reset();
    m.slots.Release(index);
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
    // The first body keeps the object. The ignored one never gets its world_ set here, so
    // unregistering it later leaves the first alone.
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
    // The colliders outlive the body, so their pointers to it are cleared, and the object is
    // marked dirty to be rebuilt without one.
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
    // This destroys the BodySlot that `b` refers to, so it has to come last.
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
    // With zero substeps Bullet advances once by exactly dt. The engine's fixed step already sets
    // the pace, so no time is saved up inside the library.
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    // No game code ran since the first sync, so every layer is filed as it is: pose what the
    // bodies moved.
    m.SyncForQuery();
    // Pair searches come after the write-back and sync, so triggers are tested where the bodies
    // ended up, not where they started.
    m.FindTriggerPairs(this);
    m.FindContacts(this);
    auto t1 = std::chrono::steady_clock::now();
    PhysicsStats& st = m.stats;
    st.colliders = static_cast<int>(m.active.size());
    st.triggers = static_cast<int>(
        std::count_if(m.active.begin(), m.active.end(), [](auto* s) { return s->isTrigger; }));
    st.bodies = static_cast<int>(m.bodies.size());
    st.triggerPairs = static_cast<int>(m.triggerPairs.size());
    st.contactPairs = static_cast<int>(m.contactKeys.size());
    st.steps += 1;
    // Reset here, so the count covers the queries made since the latest step.
    st.queries = 0;
    st.stepMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Stats and debug ---------------------------------------------------------------------------------

std::string PhysicsWorld::StatsLine() const {
    const PhysicsStats& s = impl_->stats;
    char buf[200];
    // snprintf cuts a line that is too long for the buffer instead of writing past it.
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
        // The trigger test comes first, so a trigger is green even when it has a body. Kinematic
        // bodies are blue, dynamic ones orange, and solid colliders without a body grey.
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

}  // namespace tt
