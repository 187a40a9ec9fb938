#pragma once
// The navigation system of one Engine: the baked mesh and its inputs, the crowd that moves every
// NavMeshAgent, the obstacles, and the path-finding budget.
//
//   auto nav = tt::NavSystem::Install(engine);   // hooks FramePhase::AfterUpdate; caller owns it
//   nav->SetBuildSettings({.agentRadius = 0.2f});
//   nav->AddBox(center, halfExtents);             // or NavMeshSource components on the tiles
//   nav->Bake();                                  // optional: the first update bakes lazily
//
// Each frame, after every Update, the system rebuilds tiles whose inputs changed (removed tiles,
// switched obstacles), spends the path-finding budget (NavMesh::pathfindingIterationsPerFrame),
// steps the crowd by Time::deltaTime and writes the agents' transforms, so the next physics step
// sees them. Queries made between frames rebuild changed tiles first, so they never see a stale mesh.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nav/NavTypes.h"

namespace tt {

class Engine;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSource;

class NavSystem {
public:
    /// Creates the system for `engine` and adds its frame hook. Only one may exist at a time;
    /// destroy it before or after the engine (either order is safe). Agents, obstacles and sources
    /// already enabled in the world are picked up.
    static std::unique_ptr<NavSystem> Install(Engine& engine, const NavSystemConfig& config = {});
    /// The installed system, or null.
    static NavSystem* Current();

    ~NavSystem();
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    const NavSystemConfig& config() const;

    // --- Bake input -------------------------------------------------------------------------
    /// New settings take effect with a full rebake at the next update or query.
    void SetBuildSettings(const NavMeshBuildSettings& settings);
    const NavMeshBuildSettings& buildSettings() const;
    /// A solid box (its top is floor when walkable). Changes after a bake patch only the tiles it touches.
    NavSourceId AddBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0), bool walkable = true);
    /// A flat or sloped convex floor polygon (any winding), e.g. an arena.
    NavSourceId AddPolygon(const std::vector<Vec3>& convexPolygon, bool walkable = true);
    /// Returns false for a stale or null handle.
    bool RemoveSource(NavSourceId id);
    /// Builds the whole mesh now; returns false (and logs why) when nothing could be built.
    bool Bake();
    /// Applies pending input changes now (a full bake or the changed tiles); cheap when none.
    void Rebuild();
    bool isBaked() const;

    // --- Queries ----------------------------------------------------------------------------
    /// Nearest mesh point within `maxDistance` (straight-line) of `point`, or none.
    std::optional<NavMeshHit> SamplePosition(Vec3 point, float maxDistance);
    /// The polygon (0 when none) and point Detour calls nearest for a box reaching `maxDistance`
    /// on every side of `point`. `exhaustive` tests every polygon in that box in one query; the
    /// default grows smaller boxes first and must give the same answer.
    struct NearestPolygon {
        uint64_t polygon = 0;
        Vec3 point{0};
    };
    NearestPolygon FindNearestPolygon(Vec3 point, float maxDistance, bool exhaustive = false);

    // --- Frame ------------------------------------------------------------------------------
    /// One navigation step of `dt` seconds; the frame hook calls it with Time::deltaTime.
    void Update(float dt);
    const NavStats& stats() const;
    /// One line for `--nav-stats`: tiles, polygons, agents, obstacles, pending paths, update time.
    std::string StatsLine() const;
    /// Draws the mesh (triangles and polygon outlines) and each agent's path to its corners.
    void DebugDraw(NavDebugDraw& draw, bool mesh = true, bool paths = true) const;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    friend class NavMeshSource;
    struct Impl;
    NavSystem(Engine& engine, const NavSystemConfig& config);

    // Component plumbing (see NavMeshAgent, NavMeshObstacle, NavMeshSource).
    void AgentEnabled(NavMeshAgent& a);
    void AgentDisabled(NavMeshAgent& a);
    bool AgentSetDestination(NavMeshAgent& a, Vec3 target);
    bool AgentWarp(NavMeshAgent& a, Vec3 position);
    void AgentResetPath(NavMeshAgent& a);
    struct AgentState {
        bool onMesh = false, pending = false, hasPath = false, partial = false, hasDestination = false;
        Vec3 destination{0}, velocity{0}, position{0};
    };
    AgentState AgentQuery(const NavMeshAgent& a) const;
    float AgentRemaining(const NavMeshAgent& a) const;
    void ObstacleEnabled(NavMeshObstacle& o);
    void ObstacleDisabled(NavMeshObstacle& o);

    std::unique_ptr<Impl> impl_;
};

}  // namespace tt
