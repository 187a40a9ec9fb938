// The level solver end to end: every catalogue level is solved, and the script it writes wins
// that level when the program plays it headless from a new save.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogueLevels.h"
#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLevels = tt::test::kShippedLevels;

// A search in a sanitizer build on a busy machine may need several times the shipped budget;
// the budget itself is measured by the solver benchmark.
const std::string kTestBudget = " --max-seconds 120";

int Program(const std::string& args, const fs::path& out) {
    return tt::test::RunProgram(TT_GAME_BINARY, args, out);
}

std::string Read(const fs::path& p) {
    return tt::test::ReadText(p);
}

class SolvedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(SolvedLevel, TheWrittenScriptWinsTheLevel) {
    const std::string level = GetParam();
    const fs::path dir = tt::test::FreshDir("tt-solve", level);
    const fs::path script = dir / "solved.input";
    const fs::path out = dir / "solve.txt";
    ASSERT_EQ(Program("tools solve " + (kLevels / (level + ".toml")).string() + " -o " + script.string() +
                          kTestBudget,
                      out),
              0)
        << Read(out);
    const std::string report = Read(out);
    for (const char* line : {"army at the final gate: ", "enemy: ", "wins: yes", "swipes: ", "search time: "})
        EXPECT_NE(report.find(line), std::string::npos) << line << " missing from\n" << report;

    const fs::path play = dir / "play.txt";
    fs::create_directories(dir / "data");
    EXPECT_EQ(Program("--headless --until-end --level " + level + " --data-dir " + (dir / "data").string() +
                          " --input " + script.string(),
                      play),
              0);
    EXPECT_NE(Read(play).find("result: Win"), std::string::npos) << Read(play);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SolvedLevel, ::testing::ValuesIn(tt::test::CatalogueLevels()));

// Level13 wins only with its adder dragged onto the first placement tile on the way and the
// doubler onto the second one: the script must lay them so, by pointer, before its swipes.
TEST(Solver, LaysTheGatesOnAPlacementLevelBeforeSwiping) {
    const fs::path dir = tt::test::FreshDir("tt-solve", "placement");
    const fs::path script = dir / "solved.input";
    const fs::path out = dir / "solve.txt";
    ASSERT_EQ(
        Program("tools solve " + (kLevels / "Level13.toml").string() + " -o " + script.string() + kTestBudget,
                out),
        0)
        << Read(out);
    EXPECT_NE(Read(out).find("gates placed: 2\n"), std::string::npos) << Read(out);
    const std::string text = Read(script);
    EXPECT_NE(text.find("+8 to column 2, row 7; x2 to column 4, row 5;"), std::string::npos) << text;
    const std::string lines = text.substr(text.find('\n') + 1);  // past the comment
    const size_t firstSwipe = lines.find(" swipe ");
    ASSERT_NE(firstSwipe, std::string::npos) << text;
    for (const char* verb : {" tap ", " down ", " move ", " up "})
        EXPECT_LT(lines.find(verb), firstSwipe) << verb << " in\n" << text;
}

// The enemy strength printed is what the fight meets: the arena's troops (10 without the table)
// and the enemies and giants standing on the map.
TEST(Solver, CountsTheEnemiesOnTheMapWithTheArenasArmy) {
    const fs::path dir = tt::test::FreshDir("tt-solve", "enemy");
    std::ofstream(dir / "NoTable.toml") << "name = \"NoTable\"\nmap = \"\"\"\n.F.\n.S.\n\"\"\"\n";
    const struct {
        fs::path level;
        const char* line;
    } cases[] = {{kLevels / "Level9.toml", "enemy: 16 troops\n"},
                 {kLevels / "Boss3.toml", "enemy: 25 troops and a giant\n"},
                 {dir / "NoTable.toml", "enemy: 10 troops\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.string());
        const fs::path out = dir / "out.txt";
        Program("tools solve " + c.level.string() + " --max-runs 1", out);
        EXPECT_NE(Read(out).find(c.line), std::string::npos) << Read(out);
    }
}

TEST(Solver, RefusesBadInputAndNeverReplacesAFile) {
    const fs::path dir = tt::test::FreshDir("tt-solve", "refuse");
    const fs::path kept = dir / "kept.input";
    std::ofstream(kept) << "# mine\n";
    std::ofstream(dir / "Broken.toml") << "name = \"Broken\"\nmap = 3\n";
    struct Case {
        const char* name;
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"existing script", "tools solve " + (kLevels / "Level1.toml").string() + " -o " + kept.string(),
         "already exists"},
        {"missing level", "tools solve " + (dir / "Nope.toml").string(), "no such level file"},
        {"broken level", "tools solve " + (dir / "Broken.toml").string(), "Broken.toml:"},
        {"run budget", "tools solve " + (kLevels / "Level1.toml").string() + " --max-runs 0", "--max-runs"},
        {"time budget", "tools solve " + (kLevels / "Level1.toml").string() + " --max-seconds 0",
         "--max-seconds"},
        {"time budget text", "tools solve " + (kLevels / "Level1.toml").string() + " --max-seconds 2.5",
         "--max-seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / "out.txt";
        EXPECT_EQ(Program(c.args, out), 2);
        EXPECT_NE(Read(out).find(c.message), std::string::npos) << Read(out);
    }
    EXPECT_EQ(Read(kept), "# mine\n");
}

TEST(Report, OneRowPerLevelWithTheMarginOverWhatTheFightNeeds) {
    const fs::path dir = tt::test::FreshDir("tt-solve", "report");
    fs::copy_file(kLevels / "Level1.toml", dir / "Level1.toml", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "catalogue.toml") << "normal = [\"Level1\"]\nboss = []\nbonus = []\n";
    const fs::path out = dir / "report.txt";
    ASSERT_EQ(Program("tools report " + (dir / "catalogue.toml").string() + kTestBudget, out), 0)
        << Read(out);
    std::istringstream rows(Read(out));
    std::string header, row;
    std::getline(rows, header);
    while (std::getline(rows, row) && row.rfind("Level1", 0) != 0) {
    }
    EXPECT_NE(header.find("margin"), std::string::npos) << header;
    std::istringstream cells(row);
    std::string level, type, won;
    int army = 0, needs = 0, margin = 0, firstWins = 0;
    cells >> level >> type >> army >> needs >> margin >> firstWins >> won;
    ASSERT_TRUE(cells) << row;
    EXPECT_EQ(type, "normal");
    EXPECT_EQ(army, 10);  // the recruit and the +5 gate on the way up
    EXPECT_GT(needs, 0);
    EXPECT_LE(needs, army);
    EXPECT_EQ(margin, army - needs);
    EXPECT_GE(firstWins, 1);
    EXPECT_EQ(won, "yes");

    EXPECT_EQ(Program("tools report " + (dir / "none.toml").string(), out), 2);
    EXPECT_NE(Read(out).find("none.toml:1:"), std::string::npos) << Read(out);
}

}  // namespace
