// Bake from boxes and polygons, sampling, patching after removed tiles, stats and debug draw.

#include <cmath>
#include <cstring>
#include <vector>

#include "NavFixture.h"
#include "platform/core/Log.h"

using namespace tt;
using namespace tt::test;

namespace {

class NavMeshTest : public NavFixture {};

// One query and its outcome; the expected point is left empty for a miss and not read then.
struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    bool found;
    Vec3 expected;  // when found
};

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheLimit) {
    Floor(0, 0, 10, 10);  // walkable inside [0.25, 9.75] with the 0.25 agent radius
    ASSERT_TRUE(nav->Bake());
    const SampleCase cases[] = {
        {"on the mesh", {5, 0, 5}, 1.f, true, {5, 0, 5}},
        {"above it", {5, 2, 5}, 3.f, true, {5, 0, 5}},
        {"above it, limit too small", {5, 2, 5}, 1.f, false, {}},
        {"beside it", {12, 0, 5}, 3.f, true, {9.75f, 0, 5}},
        {"beside it, limit too small", {12, 0, 5}, 2.f, false, {}},
        {"far away, large limit", {50, 0, 5}, 100.f, true, {9.75f, 0, 5}},
        {"negative limit", {5, 0, 5}, -1.f, false, {}},
    };
    // The limit is compared with the distance to the walkable edge, not to the floor's own edge.
    // From x = 12 to 9.75 is 2.25, so a limit of 3 finds the edge and a limit of 2 does not.
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = NavMesh::SamplePosition(c.point, c.maxDistance);
        ASSERT_EQ(hit.has_value(), c.found);
        // Without a hit there is no position to compare, and reading the empty optional would be
        // undefined.
        if (!hit) continue;
        EXPECT_NEAR(hit->position.x, c.expected.x, 0.15f);
        EXPECT_NEAR(hit->position.y, c.expected.y, 0.15f);
        EXPECT_NEAR(hit->position.z, c.expected.z, 0.15f);
        // The reported distance must belong to the returned point, so it is held to a far tighter
        // tolerance than the position, which may be off by the coarseness of the mesh.
        EXPECT_NEAR(hit->distance, glm::distance(c.point, hit->position), 1e-4f);
        EXPECT_LE(hit->distance, c.maxDistance);
    }
}

// The quick nearest-polygon search must pick exactly what one query over the whole reach picks:
// the same polygon and the same point to the bit, ties included.
TEST_F(NavMeshTest, NearestPolygonSearchAgreesWithTheFullQuery) {
    for (float climb : {0.4f, 3.f}) {  // a climb above the first box's reach skips that box
        SCOPED_TRACE(climb);
        // Both climbs run in one test body, so the fixture is taken down and set up again by hand
        // before the second, whose settings and sources are then added anew.
        TearDown();
        SetUp();
        NavMeshBuildSettings s = nav->buildSettings();
        s.agentClimb = climb;
        nav->SetBuildSettings(s);
        Floor(0, 0, 24, 10);
        // A ramp rising over the floor, which stays walkable where the clearance allows.
        nav->AddPolygon({{10, 0, 2}, {10, 0, 8}, {22, 6, 8}, {22, 6, 2}});
        // The first floor ends at x = 24 and this one starts at 44, so a point at x = 34 is 10
        // from either. Both searches have to settle that tie the same way.
        Floor(44, 0, 54, 10);  // an island as far from x = 34 as the first floor is
        ASSERT_TRUE(nav->Bake());
        struct Case {
            const char* name;
            Vec3 point;
            float maxDistance;
            bool found;
        };
        const Case cases[] = {
            {"on the floor", {5, 0, 5}, 100.f, true},
            {"on the ramp", {16, 3, 5}, 100.f, true},
            {"between the ramp and the floor under it", {20, 2.5f, 5}, 100.f, true},
            {"just above the floor under the ramp", {20, 0.3f, 5}, 100.f, true},
            {"high over the ramp", {18, 30, 5}, 100.f, true},
            {"halfway between the floors", {34, 0, 5}, 100.f, true},
            {"beyond every box", {300, 0, 5}, 1000.f, true},
            {"below everything", {5, -150, 5}, 1000.f, true},
            {"a miss", {300, 0, 5}, 100.f, false},
            {"a limit below the first box", {5, 0.2f, 5}, 0.5f, true},
            {"a zero limit on the floor", {5, 0, 5}, 0.f, true},
            {"a zero limit off the mesh", {30, 0, 5}, 0.f, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto quick = nav->FindNearestPolygon(c.point, c.maxDistance);
            const auto full = nav->FindNearestPolygon(c.point, c.maxDistance, /*exhaustive=*/true);
            // A polygon of 0 stands for no result.
            EXPECT_EQ(quick.polygon != 0, c.found);
            EXPECT_EQ(quick.polygon, full.polygon);
            // Comparing bytes is stricter than comparing floats: 0 and -0 differ here. It runs for
            // misses too, so both searches must leave the same point when they find nothing.
            EXPECT_EQ(std::memcmp(&quick.point, &full.point, sizeof(Vec3)), 0);
        }
        // And across the level, at heights over, between and under the surfaces.
        int differing = 0, total = 0;
        // The grid has 50 values of x, 6 heights, 9 values of z and 3 limits, 8100 queries for
        // each climb. Disagreements are counted and checked once, so a broken search gives one
        // failure line instead of thousands.
        for (float x = -6.f; x < 62.f; x += 1.37f)
            for (float y : {-3.f, 0.f, 0.35f, 1.9f, 4.2f, 9.f})
                for (float z = -4.f; z < 15.f; z += 2.3f)
                    for (float d : {0.7f, 5.f, 100.f}) {
                        const Vec3 p(x, y, z);
                        const auto quick = nav->FindNearestPolygon(p, d);
                        const auto full = nav->FindNearestPolygon(p, d, true);
                        ++total;
                        if (quick.polygon != full.polygon ||
                            std::memcmp(&quick.point, &full.point, sizeof(Vec3)))
                            ++differing;
                    }
        EXPECT_EQ(differing, 0) << "of " << total;
    }
}

// AddBox takes half extents: the wall covers x and z from 4 to 6 and rises from y 0 to 2, so its
// middle is at least 1 from any floor, well over the 0.5 limit.
TEST_F(NavMeshTest, BlockingBoxesPolygonsAndRotatedBoxesShapeTheFloor) {
    Floor(0, 0, 10, 10);
    nav->AddBox({5, 1, 5}, {1, 1, 1}, Quat(1, 0, 0, 0), /*walkable=*/false);  // a wall on the floor
    // A floor polygon given clockwise, and a floor box turned 45 degrees.
    nav->AddPolygon({{20, 0, 0}, {20, 0, 6}, {26, 0, 6}, {26, 0, 0}});
    // Turned by 45 degrees, the corner reaches 2 * 1.414 = 2.83 from the centre, to z = 7.83. That
    // leaves z = 7.2 on the mesh even after the edge is drawn in by the agent radius, while (41.8,
    // 6.8) lies outside the turned box but would be at the corner of an unturned one.
    nav->AddBox({40, -0.1f, 5}, {2, 0.1f, 2}, math::Euler(0, 45, 0));
    ASSERT_TRUE(nav->Bake());
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, 0.5f)) << "no floor under the wall";
    EXPECT_FALSE(NavMesh::SamplePosition({5, 2, 5}, 0.5f)) << "a blocking box has no walkable top";
    EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 2}, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition({23, 0, 3}, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition({40, 0, 7.2f}, 0.1f)) << "a corner of the turned box";
    EXPECT_FALSE(NavMesh::SamplePosition({41.8f, 0, 6.8f}, 0.1f)) << "a corner of the unturned box";
}

TEST_F(NavMeshTest, RemovingATileAfterTheBakeRebuildsOnlyTheTilesAround) {
    std::vector<NavSourceId> tiles;
    // Half extents of 0.75 at a spacing of 1.5 make the boxes meet edge to edge, so they bake into
    // one floor. The box at column x and row z has index z * 12 + x.
    for (int z = 0; z < 12; ++z)
        for (int x = 0; x < 12; ++x)
            tiles.push_back(nav->AddBox({x * 1.5f, -0.1f, z * 1.5f}, {0.75f, 0.1f, 0.75f}));
    ASSERT_TRUE(nav->Bake());
    const Vec3 hole(6 * 1.5f, 0, 6 * 1.5f);
    ASSERT_TRUE(NavMesh::SamplePosition(hole, 0.1f));
    const int tilesBefore = nav->stats().tiles;

    // Index 78 is column 6, row 6, the box centred on the sampled point (9, 0, 9).
    ASSERT_TRUE(nav->RemoveSource(tiles[6 * 12 + 6]));
    EXPECT_FALSE(nav->RemoveSource(tiles[6 * 12 + 6])) << "a stale handle";
    // The removal reaches the mesh in the next frame's update, so sampling has to wait for it.
    engine->Frame(kDt);
    // The floor now starts 0.75 from the middle of the hole, and the agent radius pushes the mesh
    // further back, so a limit of 0.4 can't reach it.
    EXPECT_FALSE(NavMesh::SamplePosition(hole, 0.4f));
    EXPECT_TRUE(NavMesh::SamplePosition(hole + Vec3(1.5f, 0, 0), 0.1f));
    EXPECT_GT(nav->stats().tilesRebuilt, 0);
    EXPECT_LE(nav->stats().tilesRebuilt, 4) << "a patch, not a full bake of " << tilesBefore;
}

// Every vertex of every mesh triangle, in draw order: equal meshes give equal lists.
std::vector<float> MeshTriangles(const NavSystem& nav) {
    // Each triangle adds nine floats. Order counts in the later comparisons, so two meshes with
    // the same triangles drawn in another order would be unequal.
    struct Recorder : NavDebugDraw {
        std::vector<float> coords;
        void DrawTriangle(Vec3 a, Vec3 b, Vec3 c, Color) override {
            for (Vec3 p : {a, b, c}) coords.insert(coords.end(), {p.x, p.y, p.z});
        }
        void DrawLine(Vec3, Vec3, Color) override {}
    } rec;
    nav.DebugDraw(rec, true, false);
    return rec.coords;
}

TEST_F(NavMeshTest, ATileBuiltFromTheInputsOfItsLastBuildIsReusedAndMatchesAFreshBake) {
    // The system is a parameter so that the same three shapes can go into the fixture's system,
    // into it again after unloading, and into a fresh one. The handles come back in creation
    // order.
    auto addInput = [](NavSystem& n) {
        return std::vector<NavSourceId>{
            n.AddBox({5, -0.1f, 5}, {5, 0.1f, 5}),
            n.AddBox({4, 0.5f, 6}, {0.5f, 0.5f, 1.5f}, math::Euler({0, 30, 0}), false),
            n.AddBox({8, 0.2f, 2}, {1, 0.2f, 1}),
        };
    };
    const std::vector<NavSourceId> ids = addInput(*nav);
    ASSERT_TRUE(nav->Bake());
    const int built = nav->stats().tilesRebuilt;
    EXPECT_EQ(nav->stats().tilesReused, 0);
    const std::vector<float> first = MeshTriangles(*nav);
    ASSERT_FALSE(first.empty());

    // Nothing changed since the first bake, so each tile should come from its earlier result. The
    // counters add up over the two bakes: rebuilt reaches twice the first count, and reused equals
    // it once.
    ASSERT_TRUE(nav->Bake());
    EXPECT_EQ(nav->stats().tilesRebuilt, 2 * built) << "still counted as rebuilt";
    EXPECT_EQ(nav->stats().tilesReused, built) << "each tile's inputs are those of its last build";
    EXPECT_EQ(MeshTriangles(*nav), first);

    // Unloaded in the order of creation and loaded again: the slots are handed out afresh.
    for (NavSourceId id : ids) ASSERT_TRUE(nav->RemoveSource(id));
    const std::vector<NavSourceId> again = addInput(*nav);
    // The new shapes may sit in the slots of the old ones, so an old handle must be refused. If it
    // were accepted, it would delete a shape loaded later.
    for (NavSourceId id : ids) EXPECT_FALSE(nav->RemoveSource(id)) << "a handle of the unloaded shapes";
    // The counter still holds the reuse from the second bake, so only the difference belongs to
    // this rebuild.
    const int reusedBefore = nav->stats().tilesReused;
    nav->Rebuild();
    EXPECT_EQ(nav->stats().tilesReused - reusedBefore, built);
    EXPECT_EQ(MeshTriangles(*nav), first);

    // The crate stands on the floor, from y 0 to 0.6, and blocks it. It is patched in by a frame
    // instead of a bake.
    nav->AddBox({2, 0.3f, 2}, {0.3f, 0.3f, 0.3f}, Quat(1, 0, 0, 0), false);
    engine->Frame(kDt);
    const int patched = nav->stats().tilesRebuilt;
    EXPECT_GT(patched, 0);
    // Reuse was above zero before this frame, so a zero here also relies on the counts starting
    // afresh with the frame's update.
    EXPECT_EQ(nav->stats().tilesReused, 0) << "the crate changed every tile it touches";
    const std::vector<float> withCrate = MeshTriangles(*nav);
    EXPECT_NE(withCrate, first);

    NavMeshBuildSettings wider = nav->buildSettings();
    // The shapes stay as they were; the radius alone has to make each stored tile unfit for reuse.
    wider.agentRadius = 0.35f;
    nav->SetBuildSettings(wider);
    nav->Rebuild();
    EXPECT_EQ(nav->stats().tilesReused, 0) << "other settings, other inputs";
    // Going back to the earlier settings must bring back the earlier mesh, crate included, with
    // nothing left over from the wider radius.
    nav->SetBuildSettings(NavMeshBuildSettings{.agentRadius = 0.25f, .cellSize = 0.1f, .tileSize = 32});
    nav->Rebuild();
    EXPECT_EQ(MeshTriangles(*nav), withCrate);

    // A system that never built these tiles makes the same meshes.
    const NavMeshBuildSettings settings = nav->buildSettings();
    nav.reset();
    nav = NavSystem::Install(*engine);
    nav->SetBuildSettings(settings);
    addInput(*nav);
    ASSERT_TRUE(nav->Bake());
    // Stored tiles belong to one system, so this one builds each of its own. Equal triangles then
    // show that reuse gave what a real build gives.
    EXPECT_EQ(nav->stats().tilesReused, 0);
    EXPECT_EQ(MeshTriangles(*nav), first);
    nav->AddBox({2, 0.3f, 2}, {0.3f, 0.3f, 0.3f}, Quat(1, 0, 0, 0), false);
    // The mesh it is compared with came from a patch during a frame, so this also holds patching
    // and a whole rebuild to the same result.
    nav->Rebuild();
    EXPECT_EQ(MeshTriangles(*nav), withCrate);
}

TEST_F(NavMeshTest, ADestroyedTileObjectTakesItsFloorAway) {
    std::vector<GameObject*> tiles;
    for (int x = 0; x < 5; ++x) {
        GameObject* go = GameObject::Create("Tile");
        // A scale of 0.2 in height around y = -0.1 puts the top at y 0, and the 1.5 spacing equals
        // the width, so the five objects form one strip.
        go->transform()->SetPosition({x * 1.5f, -0.1f, 0});
        go->transform()->SetLocalScale({1.5f, 0.2f, 1.5f});
        go->AddComponent<NavMeshSource>();
        tiles.push_back(go);
    }
    engine->Frame(kDt);  // the first update bakes
    ASSERT_TRUE(nav->isBaked());
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0, 0}, 0.1f));
    // The object goes only at the end of the frame, so the pointer is not used again. Tile 2 is
    // centred on x = 3, the point sampled below.
    Destroy(tiles[2]);
    engine->Frame(kDt);  // removed at the end of this frame
    EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 0}, 0.4f));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition({6, 0, 0}, 0.1f));
}

TEST_F(NavMeshTest, BakingNothingFailsWithAMessage) {
    // Created before the bake so that the message is logged while the capture exists.
    LogCapture log;
    EXPECT_FALSE(nav->Bake());
    EXPECT_TRUE(log.Contains("nav: nothing to bake (no sources)"));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100.f));
    EXPECT_FALSE(nav->isBaked());
}

TEST_F(NavMeshTest, StatsLineAndDebugDrawDescribeTheMesh) {
    Floor(0, 0, 10, 10);
    Agent({5, 0, 5});
    // This one frame both bakes the floor and counts the agent; there is no explicit bake.
    engine->Frame(kDt);
    const NavStats& s = nav->stats();
    EXPECT_GT(s.polygons, 0);
    EXPECT_EQ(s.agents, 1);
    const std::string line = nav->StatsLine();
    EXPECT_NE(line.find(std::to_string(s.polygons) + " polygons"), std::string::npos) << line;
    EXPECT_NE(line.find("1 agents"), std::string::npos) << line;
    EXPECT_NE(line.find("ms"), std::string::npos) << line;

    struct Recorder : NavDebugDraw {
        int triangles = 0, lines = 0;
        float area = 0;
        void DrawTriangle(Vec3 a, Vec3 b, Vec3 c, Color) override {
            ++triangles;
            // Half the length of the cross product of two edges is the triangle's area, whichever
            // way it winds.
            area += 0.5f * glm::length(glm::cross(b - a, c - a));
        }
        void DrawLine(Vec3, Vec3, Color) override { ++lines; }
    } rec;
    nav->DebugDraw(rec);
    EXPECT_GT(rec.triangles, 0);
    EXPECT_GT(rec.lines, 0);
    // 10 - 2 * 0.3 = 9.4 a side gives 88.36. The tolerance of 3 leaves room for the outline, yet a
    // mesh over the whole floor of 100 would fail.
    EXPECT_NEAR(rec.area, 9.4f * 9.4f, 3.f) << "the floor less 0.3 (the radius in whole cells) at each edge";
}

}  // namespace

namespace {

// The system can come after the world it serves and go before or after its engine.
TEST(NavSystemLifetime, PicksUpExistingComponentsAndOutlivesOrPrecedesTheEngine) {
    for (bool engineFirst : {false, true}) {
        SCOPED_TRACE(engineFirst);
        // Both objects are held by pointers so that each pass can choose which one is destroyed
        // first.
        auto engine = std::make_unique<Engine>();
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({5, -0.1f, 5});
        ground->transform()->SetLocalScale({10, 0.2f, 10});
        ground->AddComponent<NavMeshSource>();
        NavMeshAgent* a = GameObject::Create("agent")->AddComponent<NavMeshAgent>();
        a->transform()->SetPosition({2, 0, 2});
        // The ground and the agent exist already, so the system has to find them itself instead of
        // hearing of their creation.
        auto nav = NavSystem::Install(*engine);
        engine->Frame(1.f / 60.f);
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(a->SetDestination({8, 0, 8}));
        engine->Frame(1.f / 60.f);
        EXPECT_TRUE(a->hasPath());
        if (engineFirst) {
            engine.reset();
            nav.reset();
        } else {
            nav.reset();
            // The agent outlives its system here and must answer without it, as must the static
            // query.
            EXPECT_FALSE(a->isOnNavMesh());
            EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, 1.f));
            engine->Frame(1.f / 60.f);  // the hook is gone
            engine.reset();
        }
        // Checked after either order, so a system destroyed after its engine must still clear the
        // current pointer.
        EXPECT_EQ(NavSystem::Current(), nullptr);
    }
}

}  // namespace
