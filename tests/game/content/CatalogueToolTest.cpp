// The catalogue's developer commands: each writes its result to a new file and says what it did;
// the input is never touched and no existing file is overwritten.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/content/CatalogueTool.h"
#include "game/flow/LevelManager.h"
#include "support/TempFolder.h"

using namespace tt;
using namespace tt::game;

namespace {

class CatalogueToolTest : public ::testing::Test {
protected:
    // Returns the path as text so that a call can stand directly as an argument. The unnamed
    // stream closes before the return, so the file is complete when the command opens it; an
    // existing file of that name is replaced.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // A file that cannot be opened reads as an empty string, so a missing result shows up as a
    // failed comparison.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Both streams are emptied first, so after each call they hold the text of that command alone.
    int Run(const std::string& command, const std::string& in, const std::string& outFile,
            std::optional<int> at = std::nullopt) {
        out.str("");
        err.str("");
        return RunCatalogueCommand(command, in, outFile, at, out, err);
    }
    test::TempFolder dir{"tt-catalogue"};
    std::ostringstream out, err;
};

}  // namespace

TEST_F(CatalogueToolTest, CommandsRewriteACopyAndPrintTheirLines) {
    // Covers each form an entry can take: a plain name, an empty entry, two spellings of a boss
    // name, and a table whose scene differs from its name.
    const std::string input =
        "normal = [\"Level1\", \"Boss1\", \"\", \"BOSS_2\", { name = \"Level2\", scene = \"Old2\" }]\n"
        "boss = [\"Boss1\"]\nbonus = [{ name = \"Bonus1\", scene = \"Bonus9\" }]\n";
    // "printed" leaves out the closing "wrote" line, and a null "bonus" skips that check. In the
    // first case Boss1 is removed at 1, and BOSS_2 has then moved to 1 as well, hence the same
    // line twice; the empty entry goes without a line of its own. An inserted entry at 1 pushes
    // Boss1 to 2. Once its scene equals its name, an entry is written as a plain string.
    struct Case {
        const char* command;
        std::optional<int> at;
        const char* printed;
        const char* normal;
        const char* bonus;
    } cases[] = {
        {"RemoveBossLevelsFromList", std::nullopt, "RemoveBossLevelsFromList\nremove at 1\nremove at 1\n",
         "normal = ['Level1', { name = 'Level2', scene = 'Old2' }]",
         "bonus = [{ name = 'Bonus1', scene = 'Bonus9' }]"},
        // The default position is past the end of this short list: the entry goes last.
        {"InsertNull", std::nullopt, "InsertNull\n",
         "normal = ['Level1', 'Boss1', '', 'BOSS_2', { name = 'Level2', scene = 'Old2' }, '']", nullptr},
        {"InsertNull", 1, "InsertNull\n",
         "normal = ['Level1', '', 'Boss1', '', 'BOSS_2', { name = 'Level2', scene = 'Old2' }]", nullptr},
        {"InheretNameFromFile", std::nullopt,
         "Level2: scene \"Old2\" becomes \"Level2\"\nBonus1: scene \"Bonus9\" becomes \"Bonus1\"\n",
         "normal = ['Level1', 'Boss1', '', 'BOSS_2', 'Level2']", "bonus = ['Bonus1']"},
    };
    const std::string in = Write("catalogue.toml", input);
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, since a command refuses to write to a file that exists.
        const std::string result = (dir / ("out" + std::to_string(n++) + ".toml")).string();
        ASSERT_EQ(Run(c.command, in, result, c.at), 0) << c.command << err.str();
        EXPECT_EQ(out.str(), std::string(c.printed) + "wrote " + result + "\n") << c.command;
        const std::string written = Read(result);
        // The line end is part of the search, so anything left over after the closing bracket
        // makes it fail. Strings come back in single quotes although the input uses double ones.
        EXPECT_NE(written.find(std::string(c.normal) + "\n"), std::string::npos) << c.command << "\n"
                                                                                 << written;
        if (c.bonus) {
            EXPECT_NE(written.find(std::string(c.bonus) + "\n"), std::string::npos) << written;
        }
        // None of the commands changes this list: even the one that removes bosses works on the
        // normal levels only.
        EXPECT_NE(written.find("boss = ['Boss1']\n"), std::string::npos) << written;
        EXPECT_EQ(Read(in), input) << c.command;
    }
}

TEST_F(CatalogueToolTest, RefusesToOverwriteAndReportsBadInput) {
    const std::string in = Write("catalogue.toml", "normal = [\"Level1\"]\n");
    const std::string taken = Write("taken.toml", "keep me\n");
    const std::string fresh = (dir / "fresh.toml").string();
    const std::string bad = Write("bad.toml", "normal = [\"Level1\", 3]\n");
    // Code 2 stands for a command line that is refused, code 1 for a catalogue that cannot be
    // read. The second row names the input by a different spelling, so comparing the two paths as
    // text would miss it.
    struct Case {
        const char* command;
        std::string input, output;
        int code;
        const char* error;
    } cases[] = {
        {"InsertNull", in, in, 2, "is the catalogue itself"},
        {"InsertNull", in, (dir / "." / "catalogue.toml").string(), 2, "is the catalogue itself"},
        {"InsertNull", in, taken, 2, "already exists"},
        {"Shuffle", in, fresh, 2, "unknown command \"Shuffle\""},
        {"InsertNull", bad, fresh, 1, "bad.toml:1: an entry is a level name"},
        {"InsertNull", (dir / "missing.toml").string(), fresh, 1, "missing.toml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command, c.input, c.output), c.code) << c.error;
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        // The output must stay absent after every case; a file left by one case would also make
        // the next fail with "already exists" instead of its own message.
        EXPECT_FALSE(std::filesystem::exists(fresh)) << c.error;
    }
    EXPECT_EQ(Read(taken), "keep me\n");
    EXPECT_EQ(Read(in), "normal = [\"Level1\"]\n");
    // The output still does not exist here, so the refusal comes from the negative position.
    EXPECT_EQ(Run("InsertNull", in, fresh, -1), 2);
}

TEST_F(CatalogueToolTest, LoaderReadsRenamedScenesAndRefusesEmptyEntries) {
    Write("Level1.toml", "");
    // There is no Level2.toml on purpose: the entry named Level2 has to load through its scene
    // Old2.
    Write("Old2.toml", "");
    LevelManager lm;
    // The loader returns its problems as text, so an empty string means success.
    EXPECT_EQ(lm.LoadCatalogue(
                  Write("good.toml", "normal = [\"Level1\", { name = \"Level2\", scene = \"Old2\" }]\n")),
              "");
    ASSERT_EQ(lm.levels.size(), 2u);
    EXPECT_EQ(lm.levels[1]->name, "Level2");
    EXPECT_EQ(lm.levels[1]->sceneName, "Old2");
    // An empty entry is fine for the InsertNull command to write, but the loader refuses it and
    // names the file and line.
    const std::string empty = Write("empty.toml", "normal = [\"Level1\", \"\"]\n");
    EXPECT_EQ(lm.LoadCatalogue(empty), empty + ":1: an empty entry; name a level there or remove it\n");
}
