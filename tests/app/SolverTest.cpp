// The level solver end to end: every catalogue level is solved, and the script it writes wins
// that level when the program plays it headless from a new save.

#include <gtest/gtest.h>

#include <toml++/toml.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLevels = fs::path(TT_SOURCE_DIR) / "content" / "levels";

int Program(const std::string& args, const fs::path& out) {
    const std::string cmd = std::string(TT_GAME_BINARY) + " " + args + " >" + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> CatalogueLevels() {
    std::vector<std::string> out;
    const toml::table catalogue = toml::parse_file((kLevels / "catalogue.toml").string());
    for (const char* list : {"normal", "boss", "bonus"})
        if (const toml::array* names = catalogue[list].as_array())
            for (const auto& name : *names)
                if (auto s = name.value<std::string>()) out.push_back(*s);
    return out;
}

class SolvedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(SolvedLevel, TheWrittenScriptWinsTheLevel) {
    const std::string level = GetParam();
    const fs::path dir = tt::test::FreshDir("tt-solve", level);
    const fs::path script = dir / "solved.input";
    const fs::path out = dir / "solve.txt";
    ASSERT_EQ(
        Program("tools solve " + (kLevels / (level + ".toml")).string() + " -o " + script.string(), out), 0)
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

INSTANTIATE_TEST_SUITE_P(Catalogue, SolvedLevel, ::testing::ValuesIn(CatalogueLevels()));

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / "out.txt";
        EXPECT_EQ(Program(c.args, out), 2);
        EXPECT_NE(Read(out).find(c.message), std::string::npos) << Read(out);
    }
    EXPECT_EQ(Read(kept), "# mine\n");
}

}  // namespace
