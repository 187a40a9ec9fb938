#pragma once
// The physics of one Engine: colliders, bodies, queries and contact events, on Bullet.
//
// Install:  PhysicsWorld& physics = PhysicsWorld::Install(engine);
//   The world belongs to the engine from then on (it lives as long as the engine's hooks, which
//   outlast every object) and is reached with PhysicsWorld::Current() or the Physics facade.
//   Each fixed step it runs two hooks:
//     FramePhase::PhysicsStep   sync moved transforms, integrate, solve, write poses back,
//                               find trigger overlaps and new solid contacts;
//     FramePhase::PhysicsEvents deliver OnTriggerExit, then OnTriggerEnter, then OnCollisionEnter.
//
// Transforms moved by code, tweens or navigation are synced before every step and every query,
// so an object moved in this frame is found by the next query. The transforms report their own
// changes, so a sync costs the objects moved since the last one, not the size of the world. An
// object's layer, which game code may set at any time, is read live by queries and re-filed at
// every step. Colliders are kept in a grid by layer, so the
// trigger search costs the pairs whose layers may touch, however many others share a cell.
//
// Result order (stable for the same scene): overlap queries list colliders by creation order,
// oldest first; RaycastAll lists hits nearest first (equal distances by creation order).
// Colliders of objects that are being destroyed are never reported.
//
// Events: a trigger pair is two colliders on different objects, at least one a trigger, on layers
// that may touch (Layers::Collide); no body is needed on either side. A contact pair is two solid
// colliders touching where at least one has a non-kinematic body. Each event is delivered once
// when the pair starts touching, to every component of the older collider's object, then of the
// newer one's; pairs are ordered by (older, newer) creation order. A collider that is disabled or
// destroyed leaves its pairs without an exit event. Objects destroyed or deactivated during a
// callback get no further callbacks, and nothing is told about them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Layers.h"

namespace tt {

class Engine;
class Collider;
class Rigidbody;
class PhysicsDebugDraw;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    /// Column width of the query grid; about the size of the common trigger (a tile).
    float gridCellSize = 2.f;
    /// Solid colliders closer than this count as touching for OnCollisionEnter.
    float contactDistance = 0.01f;
    /// Whether queries report triggers when asked with QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers = true;
};

/// Figures of the last step, for the debug overlay and the --physics-stats line.
struct PhysicsStats {
    int colliders = 0;
    int triggers = 0;
    int bodies = 0;
    int triggerPairs = 0;  // trigger pairs overlapping after the step
    int contactPairs = 0;  // solid pairs touching after the step
    int steps = 0;         // steps since install
    int queries = 0;       // queries since the previous step
    double stepMs = 0;     // last step, including event search (not delivery)
};

class PhysicsWorld {
public:
    /// Creates the world of `engine` and hooks it into the frame; a second call returns the same
    /// world. Colliders and bodies already enabled in the engine are picked up.
    static PhysicsWorld& Install(Engine& engine, const PhysicsSettings& settings = {});
    /// The installed world, or null.
    static PhysicsWorld* Current();

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsSettings& settings();
    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    // Queries. Results point at live colliders until the end of the frame.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::All(),
                                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Same, into `out` (cleared first); returns the count. For per-frame callers.
    int OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0),
                                      LayerMask mask = LayerMask::All(),
                                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& out,
                   LayerMask mask = LayerMask::All(),
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// Nearest hit along `direction` within maxDistance. A collider containing the origin is not hit.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = 1e30f,
                 LayerMask mask = LayerMask::All(),
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e30f,
                                       LayerMask mask = LayerMask::All(),
                                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    /// The point of `collider` closest to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Collider& collider, Vec3 point);

    /// Brings the physics side up to date with every transform now (queries and steps do this).
    void SyncTransforms();
    /// One step of dt seconds plus event search; the engine hook calls it with the fixed step.
    void Step(float dt);
    /// Delivers the events found by the last Step.
    void DeliverEvents();

    const PhysicsStats& stats() const;
    /// One line: "physics: bodies 3, colliders 120 (40 triggers), pairs 45 trigger / 2 contact, step 0.120
    /// ms".
    std::string StatsLine() const;
    /// Wire shapes of every collider: triggers green, static solids grey, bodies orange
    /// (kinematic ones blue).
    void DebugDraw(PhysicsDebugDraw& draw);

    // Called by Collider and Rigidbody.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkShapeDirty(Collider& c);
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb);

    struct Impl;

private:
    explicit PhysicsWorld(Engine& engine, const PhysicsSettings& settings);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tt
