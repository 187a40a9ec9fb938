// The level reader's checks: a table of broken level texts, each with the one problem it must
// report and its line; a clean file; and the validator over files, catalogue included.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/content/LevelFile.h"
#include "game/content/LevelValidate.h"
#include "support/Systems.h"

namespace tt::game {
namespace {

// A small level that reads clean; the cases below break it one way each.
constexpr const char* kClean = R"(name = "Small"
type = "NORMAL"
map = """
.F.
.a.
.S.
"""
[legend]
a = { kind = "gate", myType = "ADD", myValue = 2, amountOfUsages = 2 }
[train]
initialTroopsCount = 3
)";

struct BrokenCase {
    const char* what;
    // Every text is read under the file name "Small", so it has to carry name = "Small" unless the
    // name mismatch is the very thing tested; otherwise a second problem would break the count of
    // one.
    const char* text;
    int line;
    const char* message;
};

const BrokenCase kBroken[] = {
    {"unknown legend character", "name = \"Small\"\nmap = \"\"\"\n.F.\n.q.\n.S.\n\"\"\"\n", 4,
     "unknown legend character 'q' in the map (column 2)"},
    {"unknown field",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.a.\n.S.\n\"\"\"\n[legend]\na = { kind = \"gate\", amout = 2 }\n",
     8, "legend 'a': unknown field \"amout\" on gate"},
    {"wrong value type",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.a.\n.S.\n\"\"\"\n[legend]\na = { kind = \"gate\", myValue = "
     "\"three\" }\n",
     8, "legend 'a': myValue: expected a number"},
    {"wrong enum value",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.a.\n.S.\n\"\"\"\n[legend]\na = { kind = \"gate\", myType = "
     "\"TIMES\" }\n",
     8, "legend 'a': myType: unknown value \"TIMES\" (expected one of MULTIPLY, ADD, SUBTRACT, DIVIDE)"},
    {"no start", "name = \"Small\"\nmap = \"\"\"\n.F.\n...\n\"\"\"\n", 2, "no start tile 'S' on the map"},
    {"two starts", "name = \"Small\"\nmap = \"\"\"\n.F.\n...\nS.S\n\"\"\"\n", 5,
     "a second start at column 3, row 3 (the first is at column 1, row 3)"},
    {"start on two tiles",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[[place]]\nat = [2, 2]\nkind = \"tile\"\n", 4,
     "the start at column 2, row 2 is on 2 tiles; it must stand on exactly one"},
    {"gate not on a tile",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n~~.\n.S.\n\"\"\"\n[[place]]\nat = [1, 2]\nkind = \"gate\"\ntile = "
     "false\n",
     7, "gate at column 1, row 2 is not on a tile"},
    {"grid pitch mismatch", "name = \"Small\"\npitch = 2.0\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 2,
     "grid pitch 2 does not match the train's step 1.5 (distanceBetweenMovePoints)"},
    {"unreachable final gate", "name = \"Small\"\nmap = \"\"\"\nF~.\n~~.\n..S\n\"\"\"\n", 3,
     "the final gate at column 1, row 1 cannot be reached from the start by swipes"},
    {"final gate passed by a slide is reachable", "name = \"Small\"\nmap = \"\"\"\n.F.\n...\n~S~\n\"\"\"\n",
     0, nullptr},
    {"no final gate", "name = \"Small\"\nmap = \"\"\"\n...\n.S.\n\"\"\"\n", 2,
     "no final gate 'F' on the map"},
    {"name does not follow the file", "name = \"Other\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 1,
     "name \"Other\" does not match the file name \"Small\" (scene names follow file names)"},
    {"unknown type", "name = \"Small\"\ntype = \"HARD\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 2,
     "unknown type \"HARD\" (expected NORMAL, BOSS, BONUS)"},
    {"unknown kind",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.z.\n.S.\n\"\"\"\n[legend]\nz = { kind = \"zebra\" }\n", 8,
     "legend 'z': unknown kind \"zebra\" (expected tile, start, wall, final, gate, obstacle, mover, rotator, "
     "recruit, enemy, giant, bonuscrate, milestone, pyramid, jumppad, ramp, chest, gem, breakable, "
     "destructible, crashcrate, shooter, curve, curvetrigger, reflector, navmove, goal, hole)"},
    {"wall whose way through leads off the tiles",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n~b~\n~S~\n\"\"\"\n[legend]\nb = { kind = \"breakable\", "
     "directionNeeded = "
     "\"RIGHT\" }\n",
     4, "the breakable wall at column 2, row 2 has directionNeeded RIGHT, which leads off the tiles"},
    {"block run through against the way it faces",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.x.\n.S.\n\"\"\"\n[legend]\nx = { kind = \"destructible\", "
     "yaw = 90, successDirection = \"UP\" }\n",
     4,
     "the destructible wall at column 2, row 2 faces RIGHT (yaw 90) but its successDirection is UP; turn it "
     "with yaw = 0"},
    {"block met sideways and turned to face its way through",
     "name = \"Small\"\nmap = \"\"\"\n..F\nSc.\n\"\"\"\n[legend]\nc = { kind = \"crashcrate\", yaw = 90, "
     "successDirection = \"RIGHT\" }\n",
     0, nullptr},
    {"wall whose way through leads onto a tile",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.b.\n.S.\n\"\"\"\n[legend]\nb = { kind = \"breakable\" }\n", 0,
     nullptr},
    {"a bonus element's value out of range",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.m.\n.S.\n\"\"\"\n[legend]\nm = { kind = \"milestone\", myVal = "
     "-5 }\n",
     8, "legend 'm': myVal: -5 is out of range (0 to 10000)"},
    {"built-in character redefined",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[legend]\nS = \"gate\"\n", 7,
     "legend character 'S' is built in (start)"},
    {"unknown manager field", "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[train]\nspeeed = 3\n", 7,
     "[train] unknown field \"speeed\" on PlayerControllerTrain"},
    {"manager field of the wrong type",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[game]\nisCPIMode = 1\n", 7,
     "[game] isCPIMode: expected true or false"},
    {"enemy army beyond its range",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[enemyarmy]\ntroops = 5000\n", 7,
     "[enemyarmy] troops: 5000 is out of range (0 to 4000)"},
    {"enemy army shape of no such name",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[enemyarmy]\nshape = \"Star\"\n", 7,
     "[enemyarmy] shape: unknown value \"Star\" (expected one of None, Circle, Box)"},
    {"unknown top-level key", "name = \"Small\"\nmapp = 1\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 2,
     "unknown key \"mapp\" (expected name, type, mode, controller, mirrored, pitch, map, legend, place, "
     "train, "
     "game, camera, "
     "tiles, "
     "upgrades, boss, theme, timeslow, enemyarmy, goals, camerafollow, camerascale, crowd, army)"},
    {"camera follow band beyond its range",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[camerafollow]\nfollowUpperBound = -2\n", 7,
     "[camerafollow] followUpperBound: -2 is out of range (0 to 100)"},
    {"goal field of no such name",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[goals]\natGoalColour = \"#00FF00\"\n", 7,
     "[goals] unknown field \"atGoalColour\" on FollowerTrigger"},
    {"TOML syntax error", "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[legend\n", 6, nullptr},
    {"missing map", "name = \"Small\"\n", 1, "missing \"map\" (the tile grid as text)"},
    // A crowd runs to one short of the next wall piece; the final gate must lie on such a run.
    {"crowd level reaching its final gate",
     "name = \"Small\"\ncontroller = \"crowd\"\nmap = \"\"\"\n#~#\n.F#\nS.#\n###\n\"\"\"\n", 0, nullptr},
    {"crowd level whose runs miss the final gate",
     "name = \"Small\"\ncontroller = \"crowd\"\nmap = \"\"\"\n~F~\n...\n.S.\n###\n\"\"\"\n", 4,
     "the final gate at column 2, row 1 cannot be reached from the start by the crowd's runs"},
    {"mirrored mark not a flag", "name = \"Small\"\nmirrored = 1\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 2,
     "\"mirrored\" must be true or false"},
    {"unknown controller", "name = \"Small\"\ncontroller = \"bus\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 2,
     "unknown controller \"bus\" (expected train, crowd)"},
    {"crowd level with an adding gate",
     "name = \"Small\"\ncontroller = \"crowd\"\nmap = \"\"\"\n#~#\n.F#\nSa#\n###\n\"\"\"\n[legend]\na = { "
     "kind = "
     "\"gate\", myType = \"ADD\" }\n",
     6, "the gate at column 2, row 3 does not multiply; a crowd level's gates can only multiply (MULTIPLY)"},
    {"crowd level with a recruit",
     "name = \"Small\"\ncontroller = \"crowd\"\nmap = \"\"\"\n#~#\n.F#\nSr#\n###\n\"\"\"\n", 6,
     "a recruit at column 2, row 3 needs the train; a crowd level (controller = \"crowd\") has none"},
    {"crowd level with a [train] table",
     "name = \"Small\"\ncontroller = \"crowd\"\nmap = "
     "\"\"\"\n#~#\n.F#\nS.#\n###\n\"\"\"\n[train]\ninitialTroopsCount = 4\n",
     10,
     "[train] sets the train, which a crowd level does not have (its soldiers are set in [army], its moves "
     "in "
     "[crowd])"},
    {"[[place]] without a cell",
     "name = \"Small\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[[place]]\nkind = \"tile\"\n", 6,
     "[[place]]: needs \"at = [column, row]\" (1-based, as an editor shows the map)"},
};

// The tests built on this fixture never name systems, but each gets a fresh one, built before its
// body runs and destroyed after it, so the templates exist for the whole of every read.
class LevelFileTest : public ::testing::Test {
protected:
    // The templates that fields are checked against live in an engine.
    GameSystems systems{test::Only()};
};

TEST_F(LevelFileTest, CleanFileHasNoProblemsAndPlacesEveryCell) {
    // The second argument is the file name without its extension, which the name in the text must
    // equal.
    LevelRead r = ReadLevelText(kClean, "Small");
    ASSERT_TRUE(r.ok()) << r.Format("Small.toml");
    EXPECT_EQ(r.desc.rows.size(), 3u);
    EXPECT_EQ(r.desc.firstRowLine, 4);
    // Start at column 2, row 3 is the origin; the final gate is two tiles up (+z).
    EXPECT_EQ(r.desc.CellPosition(1, 2), Vec3(0, 0, 0));
    // CellPosition counts column and row from 0, while the problem messages count from 1. Row 0
    // lies two rows above the start in row 2, and 2 x 1.5 gives z = 3. Rows are written top down,
    // so a smaller row index means a larger z.
    EXPECT_EQ(r.desc.CellPosition(1, 0), Vec3(0, 0, 3.f));
    // One column left of the start is one pitch of 1.5 along negative x.
    EXPECT_EQ(r.desc.CellPosition(0, 2), Vec3(-1.5f, 0, 0));
    int tiles = 0, gates = 0;
    for (const Placement& p : r.desc.placements) {
        // A placement holds an index into entries, and the kind is kept there, so the count has to
        // go through the entry. The comparison adds 1 for a match and 0 otherwise.
        tiles += r.desc.entries[p.entry].kind == "tile";
        gates += r.desc.entries[p.entry].kind == "gate";
    }
    EXPECT_EQ(tiles, 9);  // every cell, the start, the gate's and the final gate's included
    // The one 'a' in the map gives one gate, although amountOfUsages is 2: uses do not multiply
    // placements.
    EXPECT_EQ(gates, 1);
}

TEST_F(LevelFileTest, EachBrokenFileReportsItsProblemAndLine) {
    for (const BrokenCase& c : kBroken) {
        LevelRead r = ReadLevelText(c.text, "Small");
        // A clean case has no problems[0] to look at, so it has to leave the loop body before the
        // checks below.
        if (c.line == 0) {
            EXPECT_TRUE(r.ok()) << c.what << "\n" << r.Format("Small.toml");
            continue;
        }
        // The count is asserted because the next lines index problems[0]. A wrong count therefore
        // ends the whole test at this case, while a wrong line or message is noted and the loop
        // goes on.
        ASSERT_EQ(r.problems.size(), 1u) << c.what << "\n" << r.Format("Small.toml");
        EXPECT_EQ(r.problems[0].line, c.line) << c.what;
        if (c.message) {
            EXPECT_EQ(r.problems[0].message, c.message) << c.what;
        }
    }
}

TEST_F(LevelFileTest, EveryProblemOfOneFileIsReportedInLineOrder) {
    const char* text = "name = \"Small\"\npitch = 3\nmap = \"\"\"\n.q.\n...\n\"\"\"\n[train]\nspeeed = 1\n";
    LevelRead r = ReadLevelText(text, "Small");
    EXPECT_EQ(r.Format("L.toml"),
              "L.toml:2: grid pitch 3 does not match the train's step 1.5 (distanceBetweenMovePoints)\n"
              "L.toml:3: no start tile 'S' on the map\n"
              "L.toml:3: no final gate 'F' on the map\n"
              "L.toml:4: unknown legend character 'q' in the map (column 2)\n"
              "L.toml:8: [train] unknown field \"speeed\" on PlayerControllerTrain\n");
}

TEST_F(LevelFileTest, TrainStepFromTheFileIsTheStepThePitchMustMatch) {
    const char* text =
        "name = \"Small\"\npitch = 2\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n[train]\ndistanceBetweenMovePoints = "
        "2\n";
    EXPECT_TRUE(ReadLevelText(text, "Small").ok());
}

TEST_F(LevelFileTest, TheExampleInTheContentReadmeReadsClean) {
    // TT_SOURCE_DIR has to come from the build as a string. If the file cannot be opened, the text
    // stays empty and the search for the heading fails the test, so a lost README does not pass
    // unnoticed.
    std::ifstream in(std::filesystem::path(TT_SOURCE_DIR) / "content" / "README.md");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // The heading is found first so that a toml block earlier in the README is not taken for the
    // example.
    const size_t section = text.find("## A level file");
    ASSERT_NE(section, std::string::npos);
    const size_t begin = text.find("```toml\n", section);
    ASSERT_NE(begin, std::string::npos);
    // 8 is the length of the opening fence with its newline. The search for the closing fence has
    // to start behind it, or it would find the opening one again and the example would be cut to
    // nothing.
    const size_t end = text.find("```", begin + 8);
    // "Level5" has to equal the name inside the README's example; renaming the level there means
    // changing it here too.
    LevelRead r = ReadLevelText(text.substr(begin + 8, end - begin - 8), "Level5");
    EXPECT_TRUE(r.ok()) << r.Format("README example");
}

// Files that crashed, hung or exhausted the game before the limits; each must be refused with
// one problem on its line.
struct LimitCase {
    const char* what;
    // An owned string, unlike in BrokenCase, because many of these texts are put together at run
    // time.
    std::string text;
    int line;
    // Always compared in full; this table has no null message and no clean case.
    std::string message;
};

std::string SmallWith(const std::string& tail) {
    return "name = \"Small\"\nmap = \"\"\"\n.F.\n.a.\n.S.\n\"\"\"\n" + tail;
}

// Row n of the list, counted from 1, ends up on line n + 2, and the text has no tables after the
// map.
std::string MapOf(const std::vector<std::string>& rows) {
    std::string t = "name = \"Small\"\nmap = \"\"\"\n";
    for (const std::string& r : rows) t += r + "\n";
    return t + "\"\"\"\n";
}

// Builds the table anew on each call. Each text should pass just one limit and stay within the
// others, since the test accepts a single problem per text.
std::vector<LimitCase> LimitCases() {
    // One column by 300 rows passes the row limit of 256 while staying far below the limits on
    // width and tiles.
    std::vector<std::string> tall(300, ".");
    tall.front() = "F";
    tall.back() = "S";
    std::vector<std::string> wide(33, std::string(64, '.'));
    wide.front()[0] = 'F';
    wide.back()[0] = 'S';
    std::vector<std::string> crowded(20, std::string(64, 'e'));
    crowded.front()[0] = 'F';
    crowded.back()[0] = 'S';
    // The same long name serves twice, as a key and as a table header, because both forms have to
    // be held to 8 parts.
    std::string dotted = "a";
    for (int i = 0; i < 40000; ++i) dotted += ".a";
    // 65 values are one more than a list may hold, and each value is an ordinary 2, so only the
    // length is wrong.
    std::vector<std::string> list(65, "2");
    std::string longList = "[";
    for (size_t i = 0; i < list.size(); ++i) longList += (i ? "," : "") + list[i];
    longList += "]";
    // The bulk is a single comment of 300 x 1024 characters, so nothing but the size, over 262144
    // bytes, can be refused. It has a name because the expected message needs its exact size.
    const std::string big = SmallWith("#" + std::string(300 * 1024, 'x') + "\n");
    const std::string legendA = "[legend]\na = { kind = \"gate\", myType = \"ADD\", myValue = 2 }\n";
    return {
        {"a place far outside the map", SmallWith(legendA + "[[place]]\nat = [100000, 1]\nkind = \"tile\"\n"),
         9, "[[place]] at column 100000, row 1 is outside the map (3 columns, 3 rows)"},
        {"a place at the smallest integer",
         SmallWith(legendA + "[[place]]\nat = [-2147483648, 1]\nkind = \"tile\"\n"), 9,
         "[[place]] at column -2147483648, row 1 is outside the map (3 columns, 3 rows)"},
        {"too many rows", MapOf(tall), 2, "the map has 300 rows; at most 256"},
        {"one very long row", MapOf({"F", std::string(100000, '.'), "S"}), 4,
         "a map row of 100000 columns; at most 64"},
        {"too many tiles", MapOf(wide), 35, "more than 2048 tiles"},
        {"too many elements", MapOf(crowded), 19, "more than 1024 placed elements besides tiles"},
        {"a file over the size limit", big, 1,
         "the file is " + std::to_string(big.size()) + " bytes; a level file holds at most 262144"},
        {"a dotted key of 40,000 parts", SmallWith(dotted + " = 1\n"), 7,
         "a dotted key of more than 8 parts"},
        {"a dotted table header", SmallWith("[" + dotted + "]\n"), 7, "a dotted key of more than 8 parts"},
        {"values nested deeply", SmallWith("x = [[[[[[[[[[1]]]]]]]]]]\n"), 7,
         "values nested more than 8 deep"},
        {"a tiny time scale", SmallWith(legendA + "[timeslow]\nslow = 1e-30\n"), 10,
         "[timeslow] slow: 1e-30 is out of range (0.01 to 10)"},
        {"a huge starting army", SmallWith(legendA + "[train]\ninitialTroopsCount = 2147483647\n"), 10,
         "[train] initialTroopsCount: 2147483647 is out of range (1 to 5000)"},
        {"a shop that pays the player", SmallWith(legendA + "[upgrades]\nswordInitialPrice = -100\n"), 10,
         "[upgrades] swordInitialPrice: -100 is out of range (0 to 1000000)"},
        {"a huge gate value",
         SmallWith("[legend]\na = { kind = \"gate\", myType = \"ADD\", myValue = 1000000 }\n"), 8,
         "legend 'a': myValue: 1000000 is out of range (0 to 100)"},
        {"switching values past an int",
         SmallWith("[legend]\na = { kind = \"gate\", isSwitching = true, randomSwitchingValues = [1e30, "
                   "-1e30] }\n"),
         8, "legend 'a': randomSwitchingValues: integer out of range"},
        {"a list too long",
         SmallWith("[legend]\na = { kind = \"gate\", randomSwitchingValues = " + longList + " }\n"), 8,
         "legend 'a': randomSwitchingValues: a list of more than 64 values"},
        {"a text too long",
         SmallWith(legendA + "[train]\nfirstMoveEase = \"" + std::string(300, 'x') + "\"\n"), 10,
         "[train] firstMoveEase: a text of more than 256 bytes"},
        {"a yaw past a float", SmallWith("[legend]\na = { kind = \"gate\", yaw = 1e40 }\n"), 8,
         "legend 'a': \"yaw\" must be a number of degrees from -360 to 360"},
        {"an offset far away", SmallWith("[legend]\na = { kind = \"gate\", offset = [1e9, 0, 0] }\n"), 8,
         "legend 'a': \"offset\" must be a list of 3 numbers from -10 to 10"},
        {"a tiny pitch", "name = \"Small\"\npitch = 1e-30\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n", 2,
         "\"pitch\" must be from 0.1 to 10"},
        {"gates that multiply the army past the limit",
         "name = \"Small\"\nmap = \"\"\"\n.F.\n.x.\n.x.\n.x.\n.S.\n\"\"\"\n[legend]\n"
         "x = { kind = \"gate\", myType = \"MULTIPLY\", myValue = 10 }\n[train]\ninitialTroopsCount = 6\n",
         6,
         "the army can grow past 5000 soldiers (every gain taken, then the multiplier at column 2, row 4 and "
         "those "
         "before it)"},
        {"a gate used many times",
         SmallWith(
             "[legend]\na = { kind = \"gate\", myType = \"MULTIPLY\", myValue = 2, amountOfUsages = 20 }\n"),
         4,
         "the army can grow past 5000 soldiers (every gain taken, then the multiplier at column 2, row 2 and "
         "those "
         "before it)"},
    };
}

TEST_F(LevelFileTest, FilesPastTheLimitsAreRefusedOnTheirLine) {
    for (const LimitCase& c : LimitCases()) {
        LevelRead r = ReadLevelText(c.text, "Small");
        // The listing is cut to 2000 characters because a text of this size can yield a very long
        // one when a case fails.
        ASSERT_EQ(r.problems.size(), 1u) << c.what << "\n" << r.Format("Small.toml").substr(0, 2000);
        EXPECT_EQ(r.problems[0].line, c.line) << c.what;
        EXPECT_EQ(r.problems[0].message, c.message) << c.what;
    }
}

TEST_F(LevelFileTest, AFileOfNothingButMistakesListsAHundredAndCountsTheRest) {
    // 200 rows of 60 stay within the limits on rows and columns, so every character is looked at.
    // That gives 12000 unknown characters, and the missing start and final gate make 12002
    // problems.
    LevelRead r = ReadLevelText(MapOf(std::vector<std::string>(200, std::string(60, 'q'))), "Small");
    const std::string text = r.Format("L.toml");
    // 100 listed problems and the closing summary, one line each. The summary then counts 12002 -
    // 100 = 11902.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101) << text.substr(0, 500);
    EXPECT_NE(text.find("L.toml: 11902 more problems not shown\n"), std::string::npos)
        << text.substr(text.size() - 200);
}

TEST_F(LevelFileTest, ArmyBoundCountsEveryUseOfEveryGain) {
    // 6 + 10 x 100 (a gate used ten times) = 1006, times 4 (two doublings) = 4024: within the limit.
    const std::string ok =
        "name = \"Small\"\nmap = \"\"\"\n.F.\n.x.\n.a.\n.S.\n\"\"\"\n[legend]\n"
        "a = { kind = \"gate\", myType = \"ADD\", myValue = 100, amountOfUsages = 10 }\n"
        "x = { kind = \"gate\", myType = \"MULTIPLY\", myValue = 2, amountOfUsages = 2 }\n";
    // The text has no [train] table, so the 6 is the army a level starts with by default. Gains
    // are added before the multiplying, which gives the largest army any order of gates could
    // produce.
    EXPECT_TRUE(ReadLevelText(ok, "Small").ok()) << ReadLevelText(ok, "Small").Format("Small.toml");
    // A switch to 3 on the multiplier: 1006 x 9 passes it.
    std::string over = ok;
    // 11 is the length of "myValue = 2". The search skips the adding gate, whose value begins with
    // 1, and lands on the multiplier. The new text has no line break, so the line numbers stay as
    // they were.
    over.replace(over.find("myValue = 2"), 11,
                 "myValue = 2, isSwitching = true, randomSwitchingValues = [2, 3]");
    LevelRead r = ReadLevelText(over, "Small");
    ASSERT_EQ(r.problems.size(), 1u) << r.Format("Small.toml");
    // The larger switch value, 3, counts for both uses: 1006 x 9 = 9054, above 5000. The problem
    // is put on the multiplier's row, the second of the map, and not on its legend entry.
    EXPECT_EQ(r.problems[0].line, 4);
}

TEST_F(LevelFileTest, ShapeCheckSkipsStringsAndComments) {
    // Dots and brackets inside strings, comments and numbers are no keys and no nesting.
    const std::string text = SmallWith(
        "# a.b.c.d.e.f.g.h.i.j [[[[[[[[[[\n[legend]\n"
        "a = { kind = \"gate\", myType = \"ADD\", myValue = 2.5 } # x.y.z\n"
        "[game]\n\"a.b.c.d.e.f.g.h.i.j\" = 1\n");
    // The comment holds ten brackets and ten dotted parts, both above the limit of 8, so reading
    // it as structure would bring a shape problem here instead.
    LevelRead r = ReadLevelText(text, "Small");
    ASSERT_EQ(r.problems.size(), 1u) << r.Format("Small.toml");
    // The quoted key counts as one part in spite of its dots, so it gets through the shape check
    // and is refused later as an ordinary unknown field, named whole.
    EXPECT_EQ(r.problems[0].message, "[game] unknown field \"a.b.c.d.e.f.g.h.i.j\" on GameManager");
}

// Runs the validator on real files in a directory of its own, because a catalogue is checked
// against the level files beside it. Unlike LevelFileTest it sets up no GameSystems, so
// RunValidate has to work without the caller providing them.
class ValidateTest : public ::testing::Test {
protected:
    ValidateTest() {
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests within one process reuse the same path one after another.
        dir = std::filesystem::temp_directory_path() / ("tt-validate-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left files behind; a stale level would be
        // found next to the catalogue and change the result.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // Runs after a failed ASSERT as well, since that only returns from the test body.
    ~ValidateTest() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed by the end of that statement,
    // before the path is handed out for reading. The returned path is also the prefix expected in
    // the messages. The name matters: a level's must match the name in its text.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Empties both streams first, so they hold the output of the latest run only, and returns the
    // exit code.
    int Run(const std::vector<std::string>& files) {
        out.str("");
        err.str("");
        return RunValidate(files, out, err);
    }
    std::filesystem::path dir;
    std::ostringstream out, err;
};

TEST_F(ValidateTest, CleanFilesExitZeroAndSayNothingOnTheErrorStream) {
    const std::string level = Write("Small.toml", kClean);
    // The catalogue names levels without their extension, and kClean's type NORMAL agrees with the
    // list it is put in.
    const std::string cat = Write("catalogue.toml", "normal = [\"Small\"]\n");
    EXPECT_EQ(Run({level, cat}), 0);
    EXPECT_EQ(err.str(), "");
    // The catalogue counts as a file like any other, hence 2.
    EXPECT_EQ(out.str(), "validate: 2 files, no problems\n");
}

TEST_F(ValidateTest, ProblemsOfEveryFileAreReportedWithFileAndLineAndExitOne) {
    const std::string bad = Write("Small.toml", "name = \"Small\"\nmap = \"\"\"\n.F.\n.q.\n.S.\n\"\"\"\n");
    // "Missing" is on the second line of its list, and the problem is expected there and not on
    // the line of the key. "Small" is also in the boss list, yet no type problem is expected for
    // it while its own file is broken; the next test shows that check with a level that reads
    // clean.
    const std::string cat =
        Write("catalogue.toml", "normal = [\"Small\",\n  \"Missing\"]\nboss = [\"Small\"]\n");
    const std::string none = (dir / "Nothing.toml").string();
    EXPECT_EQ(Run({bad, cat, none}), 1);
    // The problems come in the order the files were given, each under the path as it was passed
    // in.
    EXPECT_EQ(err.str(), bad + ":4: unknown legend character 'q' in the map (column 2)\n" + cat +
                             ":2: no level file \"Missing.toml\" next to the catalogue\n" + none +
                             ":1: no such file\n");
    // The second number counts files with problems, not the problems themselves.
    EXPECT_EQ(out.str(), "validate: 3 files, 3 with problems\n");
}

TEST_F(ValidateTest, CatalogueListsALevelUnderTheWrongType) {
    // The level is written but not passed to Run: the validator has to open it by itself, next to
    // the catalogue, to learn its type.
    Write("Small.toml", kClean);
    const std::string cat = Write("catalogue.toml", "normal = [\"Small\"]\nboss = [\"Small\"]\n");
    EXPECT_EQ(Run({cat}), 1);
    EXPECT_EQ(err.str(), cat + ":2: \"Small\" is in the boss list but its type is NORMAL\n");
}

TEST_F(ValidateTest, NoFilesIsAProblem) {
    // An empty list gives exit code 1, so a caller that ends up with no files does not get a
    // success.
    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(err.str(), "validate: no files given\n");
}

}  // namespace
}  // namespace tt::game
