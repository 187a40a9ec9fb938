/*
 * Holds the one current navigation system and drives it through an engine hook that runs after
 * Update. A step has a fixed order: obstacle changes mark parts of the mesh, the mesh is rebuilt,
 * then paths are planned within the budget and the crowd moves, with PrePass and PostPass around
 * these two. Components find the system through Current and hold only an index or handle, so the
 * destructor clears the indices of agents and obstacles. Position queries call Rebuild first, so
 * they need not wait for the next step.
 */
#include "platform/nav/NavSystem.h"

#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavFlags.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavSystemImpl.h"
#include "platform/scene/Engine.h"

namespace tt {

using namespace nav_detail;

namespace {

NavSystem* gCurrent = nullptr;

using nav_flags::kWalkFlag;

}  // namespace

// The crowd walks every one of its slots each update; with none in use it has nothing to do
// (it never plans paths of its own).
bool NavSystem::Impl::CrowdInUse() const {
    for (const Agent& a : agents)
        if (a.crowdIdx >= 0) return true;
    for (const Obstacle& o : obstacles)
        if (!o.circles.empty()) return true;
    return false;
}

void NavSystem::Impl::Update(float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    stats.pathIterations = 0;
    stats.tilesRebuilt = stats.tilesReused = 0;
    // Comes before Rebuild so that a carving box moved this frame has marked its bounds by then,
    // and Plan searches the updated mesh.
    SyncObstacles();
    Rebuild();
    if (crowd) {
        PrePass(dt);
        Plan();
        // With dt 0 paths are still planned, but the crowd does not move.
        if (dt > 0.f && CrowdInUse()) crowd->update(dt, nullptr);
        PostPass(dt);
    }
    stats.tiles = tileCount;
    stats.polygons = polygons;
    stats.agents = stats.offMeshAgents = 0;
    for (const Agent& a : agents)
        if (a.comp) ++(a.crowdIdx >= 0 ? stats.agents : stats.offMeshAgents);
    stats.obstacles = 0;
    for (const Obstacle& o : obstacles)
        if (o.comp) ++stats.obstacles;
    stats.pendingPaths = static_cast<int>(queue.size()) + (inflight ? 1 : 0);
    stats.updateMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

NavSystem::NavSystem(Engine& engine, const NavSystemConfig& config) : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    impl_->engine = &engine;
    impl_->cfg = config;
    impl_->cfg.maxAgents = std::clamp(config.maxAgents, 1, 65535);
    impl_->cfg.maxAgentRadius = std::max(config.maxAgentRadius, 0.05f);
    impl_->cfg.maxPathPolygons = std::max(config.maxPathPolygons, 1);
    // Detour numbers search nodes with 16 bits, which sets the upper limit.
    impl_->cfg.searchNodes = std::clamp(config.searchNodes, 64, 65535);
    impl_->filter.setIncludeFlags(kWalkFlag);
    impl_->filter.setExcludeFlags(0);
}

std::unique_ptr<NavSystem> NavSystem::Install(Engine& engine, const NavSystemConfig& config) {
    TT_ASSERT(gCurrent == nullptr, "only one NavSystem may exist at a time");
    std::unique_ptr<NavSystem> sys(new NavSystem(engine, config));
    // Must precede the loop below: a source's OnEnable looks the system up through Current.
    gCurrent = sys.get();
    NavSystem* s = sys.get();
    // The hook holds a plain pointer. It stays valid when the unique_ptr is moved, and the
    // destructor removes the hook.
    sys->impl_->hookId = engine.AddHook(FramePhase::AfterUpdate, [s] { s->Update(Time::deltaTime); });
    // Components enabled before this point found no system and were not registered, so they are
    // taken in now.
    for (auto& go : engine.objects()) {
        if (!go || !go->activeInHierarchy() || go->isDestroyed()) continue;
        for (auto& comp : go->components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* src = dynamic_cast<NavMeshSource*>(comp.get())) src->OnEnable();
            if (auto* obs = dynamic_cast<NavMeshObstacle*>(comp.get())) s->ObstacleEnabled(*obs);
            if (auto* ag = dynamic_cast<NavMeshAgent*>(comp.get())) s->AgentEnabled(*ag);
        }
    }
    return sys;
}

NavSystem* NavSystem::Current() {
    return gCurrent;
}

NavSystem::~NavSystem() {
    // The engine may be gone already, or a different one may have taken its place that does not
    // know this hook.
    if (Engine::Exists() && &Engine::Get() == impl_->engine) impl_->engine->RemoveHook(impl_->hookId);
    // Components can outlive the system. With -1 their OnDisable returns at once, and an old index
    // cannot reach into the table of a later system.
    for (auto& a : impl_->agents)
        if (a.comp) a.comp->slot_->index = -1;
    for (auto& o : impl_->obstacles)
        if (o.comp) o.comp->slot_->index = -1;
    if (gCurrent == this) gCurrent = nullptr;
}

const NavSystemConfig& NavSystem::config() const {
    return impl_->cfg;
}

void NavSystem::SetBuildSettings(const NavMeshBuildSettings& settings) {
    impl_->settings = settings;
    // Only raises a flag, so changing settings does not bake by itself; with no bake and no
    // sources there is nothing to redo.
    if (impl_->baked || impl_->sources.live() > 0) impl_->fullBakeNeeded = true;
}

const NavMeshBuildSettings& NavSystem::buildSettings() const {
    return impl_->settings;
}

NavSourceId NavSystem::AddBox(Vec3 center, Vec3 halfExtents, Quat rotation, bool walkable) {
    return impl_->AddSource(BoxGeometry(center, glm::abs(halfExtents), rotation, walkable));
}

NavSourceId NavSystem::AddPolygon(const std::vector<Vec3>& polygon, bool walkable) {
    if (polygon.size() < 3) {
        Log::Error("nav: a floor polygon needs at least 3 points");
        return {};
    }
    nav::Geometry g;
    g.walkable = walkable;
    for (Vec3 p : polygon) g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    // The summed cross products tell which way the outline faces, and the triangles are wound to
    // face up. The square (0,0,0), (1,0,0), (1,0,1), (0,0,1) sums to y = -2, so it gets {0,2,1}
    // and {0,3,2}.
    Vec3 n(0);
    for (size_t i = 1; i + 1 < polygon.size(); ++i)
        n += glm::cross(polygon[i] - polygon[0], polygon[i + 1] - polygon[0]);
    const bool up = n.y >= 0;
    // A fan from the first point, which fits a convex outline; a notch could be filled in.
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        if (up)
            g.tris.insert(g.tris.end(), {0, i, i + 1});
        else
            g.tris.insert(g.tris.end(), {0, i + 1, i});
    }
    FinishBounds(g);
    return impl_->AddSource(std::move(g));
}

bool NavSystem::RemoveSource(NavSourceId id) {
    return impl_->RemoveSource(id);
}

bool NavSystem::Bake() {
    return impl_->Bake();
}

void NavSystem::Rebuild() {
    impl_->Rebuild();
}

bool NavSystem::isBaked() const {
    return impl_->baked;
}

// Detour's nearest-polygon search tests every polygon whose bounds meet the query box, which for
// a large limit is the whole level. Boxes growing from the point give the same answer sooner: a
// polygon outside a box of half-extent h lies at least h away, so Detour scores it at no less
// than (h - climb)^2 (a point over a polygon scores its height above it less the climb). Once the
// best hit in the box is clearly closer than that, nothing outside can beat or tie it, and the
// polygons inside are visited in the same order as by the full query, so ties break the same way.
NavSystem::NearestPolygon NavSystem::FindNearestPolygon(Vec3 point, float maxDistance, bool exhaustive) {
    impl_->Rebuild();
    NearestPolygon out;
    // Written so that a NaN limit is refused as well as a negative one.
    if (!impl_->query || !(maxDistance >= 0.f)) return out;
    dtPolyRef ref = 0;
    float nearest[3];
    const bool finite = std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) &&
                        std::isfinite(maxDistance);
    if (finite && !exhaustive) {
        // Covers rounding in Detour's box bounds and in the distance compared here.
        constexpr float kMargin = 0.01f;
        // A limit of 100 tries 1, 4, 16 and 64 before the full box. Were maxClimb 0.4, the first
        // bound would be 0.59: a hit 0.7 away is not accepted yet, and the box of 4, with bound
        // 3.59, settles it.
        for (float h = 1.f; h < maxDistance; h *= 4.f) {
            const float bound = h - impl_->maxClimb - kMargin;
            if (bound <= 0.f) continue;
            const Vec3 ext(h);
            impl_->query->findNearestPoly(F(point), F(ext), &impl_->filter, &ref, nearest);
            if (ref && glm::distance(point, V(nearest)) < bound) break;
            // An unsure hit is dropped, or the full query after the loop would be skipped.
            ref = 0;
        }
    }
    if (!ref) {
        const Vec3 ext(maxDistance);
        impl_->query->findNearestPoly(F(point), F(ext), &impl_->filter, &ref, nearest);
    }
    if (ref) out = {ref, V(nearest)};
    return out;
}

std::optional<NavMeshHit> NavSystem::SamplePosition(Vec3 point, float maxDistance) {
    const NearestPolygon n = FindNearestPolygon(point, maxDistance);
    if (!n.polygon) return std::nullopt;
    const float d = glm::distance(point, n.point);
    // The query box reaches past the limit at its corners: with a limit of 10, a point off by (8,
    // 0, 8) is inside the box but 11.3 away.
    if (d > maxDistance) return std::nullopt;
    return NavMeshHit{n.point, d};
}

void NavSystem::Update(float dt) {
    impl_->Update(dt);
}

const NavStats& NavSystem::stats() const {
    return impl_->stats;
}

std::string NavSystem::StatsLine() const {
    const NavStats& s = impl_->stats;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "nav: %d tiles, %d polygons, %d agents (%d off mesh), %d obstacles, %d paths pending, "
                  "%d iterations, update %.3f ms",
                  s.tiles, s.polygons, s.agents, s.offMeshAgents, s.obstacles, s.pendingPaths,
                  s.pathIterations, s.updateMs);
    return buf;
}

// Draws the mesh and corners as they stand, without a rebuild for waiting changes.
void NavSystem::DebugDraw(NavDebugDraw& draw, bool mesh, bool paths) const {
    const Impl& im = *impl_;
    if (mesh && im.mesh) {
        const dtNavMesh* m = im.mesh.get();
        const Color fill(0.f, 0.55f, 0.9f, 0.35f), edge(0.f, 0.3f, 0.6f, 0.9f);
        for (int ti = 0; ti < m->getMaxTiles(); ++ti) {
            const dtMeshTile* t = m->getTile(ti);
            if (!t || !t->header) continue;
            for (int pi = 0; pi < t->header->polyCount; ++pi) {
                const dtPoly& p = t->polys[pi];
                if (p.getType() != DT_POLYTYPE_GROUND) continue;
                const dtPolyDetail& pd = t->detailMeshes[pi];
                // Detail triangles number the polygon's own corners first, then its extra
                // vertices: with 5 corners, k = 6 is detail vertex vertBase + 1.
                auto vert = [&](unsigned char k) {
                    return k < p.vertCount ? V(&t->verts[p.verts[k] * 3])
                                           : V(&t->detailVerts[(pd.vertBase + k - p.vertCount) * 3]);
                };
                for (int j = 0; j < pd.triCount; ++j) {
                    // Four bytes per triangle: three vertex indices, then edge flags.
                    const unsigned char* tri = &t->detailTris[(pd.triBase + static_cast<unsigned>(j)) * 4];
                    draw.DrawTriangle(vert(tri[0]), vert(tri[1]), vert(tri[2]), fill);
                }
                for (int k = 0; k < p.vertCount; ++k)
                    draw.DrawLine(V(&t->verts[p.verts[k] * 3]),
                                  V(&t->verts[p.verts[(k + 1) % p.vertCount] * 3]), edge);
            }
        }
    }
    if (paths && im.crowd) {
        const Color path(1.f, 0.8f, 0.1f, 1.f);
        for (const Impl::Agent& a : im.agents) {
            if (!a.comp || a.crowdIdx < 0 || !a.hasPath) continue;
            const dtCrowdAgent* ag = im.crowd->getAgent(a.crowdIdx);
            Vec3 prev = V(ag->npos);
            for (int i = 0; i < ag->ncorners; ++i) {
                const Vec3 c = V(&ag->cornerVerts[i * 3]);
                draw.DrawLine(prev, c, path);
                prev = c;
            }
            // When the known corners stop short of the end, the rest is drawn as a fainter
            // straight line, which is not the route itself.
            if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
                draw.DrawLine(prev, a.endPos, Color(1.f, 0.8f, 0.1f, 0.4f));
        }
    }
}
}  // namespace tt
