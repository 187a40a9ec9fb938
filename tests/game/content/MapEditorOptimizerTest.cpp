// The designer tools on level files: mirroring about x = 0 and removing tiles that do nothing,
// with their log lines, and the command's refusals.

#include "game/content/MapEditorOptimizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/content/LevelFile.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "support/Systems.h"
#include "support/TempFolder.h"

namespace tt::game {
namespace {

// Uneven rows, a [[place]] off centre, a turned wall, offsets, directions and a spinning bar.
constexpr const char* kJunction = R"(name = "Junction"
map = """
F....
...b.
.r.m
.S
"""

[legend]
b = { kind = "breakable", amount = 4, directionNeeded = "RIGHT", yaw = 90, width = 1.5 }
m = { kind = "mover", direction = "LEFT", distance = 1.5, offset = [0.25, 0, 0] }

[[place]] # the bar
at = [3, 1]
kind = "rotator"
tile = false
speed = 45.0

[camera]
followOffset = [1, 9.5, -8]
)";

// What the flip tests compare for a placed thing. It holds resolved values rather than file text,
// so two files that spell the same layout differently give equal cells.
struct Cell {
    std::string kind;
    Vec3 pos;
    float yaw;
};

// Resolves placements to cells in the order of d.placements, which the double flip test relies on
// when it compares by index. The entry's offset is added to the cell's position, so a mover with
// offset 0.25 is compared where it really stands.
std::vector<Cell> Cells(const LevelDesc& d) {
    std::vector<Cell> out;
    for (const Placement& p : d.placements) {
        const LegendEntry& e = d.entries[p.entry];
        out.push_back({e.kind, d.CellPosition(p.col, p.row) + e.offset, e.yaw});
    }
    return out;
}

// Returns the first matching field as text. A string comes back as it is; a list becomes its
// numbers with a space after each, so (0, -1, 0) reads "0 -1 0 " with a trailing space. A missing
// field and one of another type both give an empty string.
std::string Field(const LevelDesc& d, const std::string& kind, const std::string& name) {
    for (const LegendEntry& e : d.entries)
        if (e.kind == kind)
            for (const FieldSetting& f : e.fields)
                if (f.name == name) {
                    if (auto* s = std::get_if<std::string>(&f.value.value)) return *s;
                    if (auto* list = std::get_if<FieldValue::List>(&f.value.value)) {
                        std::ostringstream o;
                        // List elements that do not hold a double are passed over without a trace
                        // in the result.
                        for (const FieldValue& v : *list)
                            if (auto* x = std::get_if<double>(&v.value)) o << *x << " ";
                        return o.str();
                    }
                }
    return "";
}

class MapEditorOptimizerTest : public ::testing::Test {
protected:
    // A failed load is recorded with EXPECT, which does not stop the test, because ASSERT cannot
    // be used in a function that returns a value. The optimizer is returned either way.
    MapEditorOptimizer Loaded(const std::string& text) {
        MapEditorOptimizer m;
        std::string problems;
        EXPECT_TRUE(m.Load(text, "fixture", problems)) << problems;
        return m;
    }
    GameSystems systems{test::Only()};
};

TEST_F(MapEditorOptimizerTest, FlipMirrorsEveryPlacedThingAboutXZero) {
    MapEditorOptimizer m = Loaded(kJunction);
    std::string problems;
    ASSERT_TRUE(m.FlipMap(problems)) << problems;
    // Both sides are read from level text, the fixture's and the one the tool would write, so the
    // check covers the written result and not just the tool's inner state.
    const LevelDesc before = ReadLevelText(kJunction).desc;
    const LevelRead after = ReadLevelText(m.Text());
    ASSERT_TRUE(after.ok()) << after.Format("flipped");

    auto mirrored = Cells(before);
    // Builds the expected layout by hand: x and yaw change sign while z stays, so the breakable's
    // yaw of 90 is expected as -90.
    for (Cell& c : mirrored) {
        c.pos.x = -c.pos.x;
        c.yaw = -c.yaw;
    }
    const auto cells = Cells(after.desc);
    // Must hold before the search below, which looks for the expected cells but would not notice
    // extra ones in the flipped level.
    ASSERT_EQ(cells.size(), mirrored.size());
    for (const Cell& want : mirrored) {
        // Searches by content instead of by index, so the order in which the flipped file lists
        // its things does not matter here.
        const bool found = std::any_of(cells.begin(), cells.end(), [&](const Cell& c) {
            return c.kind == want.kind && glm::distance(c.pos, want.pos) < 1e-4f &&
                   std::abs(c.yaw - want.yaw) < 1e-4f;
        });
        EXPECT_TRUE(found) << want.kind << " at " << want.pos.x << ", " << want.pos.z;
    }
    // Directions along x have to swap with the layout, or a breakable that is hit from one side
    // would ask for the wrong one after the flip.
    EXPECT_EQ(Field(after.desc, "breakable", "directionNeeded"), "LEFT");
    EXPECT_EQ(Field(after.desc, "mover", "direction"), "RIGHT");
    // The bar spins the other way: the template's axis (0, 1, 0) mirrored.
    EXPECT_EQ(Field(after.desc, "rotator", "rotateVector"), "0 -1 0 ");
    // The camera is mirrored too: x goes from 1 to -1, while height 9.5 and depth -8 keep their
    // values and their spelling.
    EXPECT_NE(m.Text().find("followOffset = [-1, 9.5, -8]"), std::string::npos) << m.Text();
    EXPECT_NE(m.Text().find("[[place]] # the bar"), std::string::npos) << "comments stay";
}

TEST_F(MapEditorOptimizerTest, FlipTwiceRestoresTheLayout) {
    MapEditorOptimizer m = Loaded(kJunction);
    std::string problems;
    ASSERT_TRUE(m.FlipMap(problems)) << problems;
    ASSERT_TRUE(m.FlipMap(problems)) << problems;
    const LevelDesc before = ReadLevelText(kJunction).desc;
    const LevelDesc after = ReadLevelText(m.Text()).desc;
    const auto a = Cells(before), b = Cells(after);
    ASSERT_EQ(a.size(), b.size());
    // Compared index by index, which is stricter than the single flip test: two flips must bring
    // back the order of the placements as well as their positions.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_LT(glm::distance(a[i].pos, b[i].pos), 1e-4f) << a[i].kind;
        EXPECT_FLOAT_EQ(a[i].yaw, b[i].yaw);
    }
    EXPECT_EQ(Field(after, "breakable", "directionNeeded"), "RIGHT");
    // kJunction sets no rotateVector, so this is the axis from the template, mirrored to -1 by the
    // first flip and back to 1 by the second.
    EXPECT_EQ(Field(after, "rotator", "rotateVector"), "0 1 0 ");
}

TEST_F(MapEditorOptimizerTest, FlipMarksTheMirrorImageAndASecondFlipDropsTheMark) {
    MapEditorOptimizer m = Loaded(kJunction);
    std::string problems;
    ASSERT_TRUE(m.FlipMap(problems)) << problems;
    EXPECT_TRUE(ReadLevelText(m.Text()).desc.mirrored);
    // The mark is expected on the line right after the name, so the exact text is searched for and
    // not just the parsed flag.
    EXPECT_NE(m.Text().find("name = \"Junction\"\nmirrored = true\n"), std::string::npos) << m.Text();
    ASSERT_TRUE(m.FlipMap(problems)) << problems;
    EXPECT_FALSE(ReadLevelText(m.Text()).desc.mirrored);
    // Looks for the word itself: the line must be gone, not turned into "mirrored = false".
    EXPECT_EQ(m.Text().find("mirrored"), std::string::npos) << m.Text();

    // A level that is its own mirror image comes back unchanged, unmarked.
    const std::string symmetric = "name = \"Even\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n";
    // Both F and S stand in the middle one of three columns, so mirroring changes nothing, and the
    // text has to come back byte for byte.
    MapEditorOptimizer even = Loaded(symmetric);
    ASSERT_TRUE(even.FlipMap(problems)) << problems;
    EXPECT_EQ(even.Text(), symmetric);
}

// The at pairs count from 1, column first and rows from the top. Row 3 is the busy one: [1, 3]
// puts a tile on a map tile, while [2, 3] puts a tile and a second wall on the map's own wall.
constexpr const char* kCluttered = R"(name = "Cluttered"
map = """
...
.F.
.#.
.S.
"""

[[place]]
at = [1, 3]
kind = "tile"

[[place]]
at = [2, 3]
kind = "tile"

[[place]]
at = [2, 3]
kind = "wall"
tile = false
)";

TEST_F(MapEditorOptimizerTest, RemoveExtraTilesKeepsTheLaterOfTwoAndLogsEachRemoval) {
    MapEditorOptimizer m = Loaded(kCluttered);
    // Starts after the load and before the removal, because the complete list of lines is compared
    // below and a line from elsewhere would break it.
    LogCapture log;
    std::string problems;
    ASSERT_TRUE(m.RemoveExtraTiles(problems)) << problems;
    const LevelRead after = ReadLevelText(m.Text());
    ASSERT_TRUE(after.ok()) << after.Format("cleaned");
    // The row beyond the gate is gone, the map's tile under the [[place]] tile is water, the tile
    // on the wall piece and the earlier of the two walls are gone.
    EXPECT_EQ(after.desc.rows, (std::vector<std::string>{"~~~", ".F.", "~~.", ".S."})) << m.Text();
    int placeTiles = 0, walls = 0;
    for (const Placement& p : after.desc.placements) {
        const LegendEntry& e = after.desc.entries[p.entry];
        // The symbol "place" tells entries made by a [[place]] block from those made by a map
        // character. The comparison yields 0 or 1, which is added to the count.
        placeTiles += e.symbol == "place" && e.kind == "tile";
        walls += e.kind == "wall";
        if (e.symbol == "place" && e.kind == "tile") {
            // Columns count from 0 here and from 1 in the file, so the survivor is the tile
            // written as at = [1, 3]; the one at [2, 3] stood on the wall.
            EXPECT_EQ(p.col, 0);
        }
    }
    EXPECT_EQ(placeTiles, 1);
    EXPECT_EQ(walls, 1);
    std::vector<std::string> lines;
    for (const LogLine& l : log.lines()) lines.push_back(l.text);
    // The lines follow the order of the rules, not of the map: beyond the gate, under a wall, then
    // duplicates. That is why tile 2,3 comes before tile 1,3.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tile:Tile 1,1 is beyond the final gate", "tile:Tile 2,1 is beyond the final gate",
                         "tile:Tile 3,1 is beyond the final gate", "tile:Tile 2,3 is under a wall",
                         "tile:Tile 1,3 is duplicate", "wall:Wall Piece 2,3 is duplicate", "done"}));
}

TEST_F(MapEditorOptimizerTest, ToolsRefuseAnExistingOutputAndABadInput) {
    test::TempFolder dir;
    const auto in = dir / "Junction.toml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a tool opens it.
    std::ofstream(in) << kJunction;
    const auto taken = dir / "taken.toml";
    std::ofstream(taken) << "keep me";
    std::ostringstream log, err;
    EXPECT_EQ(RunFlip(in, taken, log, err), 1);
    EXPECT_NE(err.str().find("already exists"), std::string::npos) << err.str();
    // Here the output is the input itself, which exists as well, so working in place is refused
    // too.
    EXPECT_EQ(RunRemoveExtraTiles(in, in, log, err), 1);
    std::stringstream kept;
    // Reads the file back to show that the refusal came before anything was written to it.
    kept << std::ifstream(taken).rdbuf();
    EXPECT_EQ(kept.str(), "keep me");

    const auto bad = dir / "Bad.toml";
    std::ofstream(bad) << "name = \"Bad\"\nmap = \"F\\nS.\"\n[legend]\nq = \"nothing\"\n";
    // Empties the text left by the two refusals above, so the search below sees the message of
    // this run alone.
    err.str("");
    EXPECT_EQ(RunFlip(bad, dir / "out.toml", log, err), 1);
    EXPECT_NE(err.str().find("Bad.toml:"), std::string::npos) << err.str();
    // A level that does not read must leave no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.toml"));

    // The same input now succeeds with a path that is free, so the refusals above came from the
    // output and not from the level.
    EXPECT_EQ(RunFlip(in, dir / "out.toml", log, err), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "out.toml"));
}

}  // namespace
}  // namespace tt::game
