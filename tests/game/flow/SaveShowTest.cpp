/*
 * Runs the command that prints a save file as JSON and checks its exit code and both output
 * streams. A readable save must give 0, the JSON on the first stream and nothing on the second,
 * while a failure must give 1 and a single line on the second. Names that are null or not valid
 * UTF-8 still count as readable.
 */
#include "game/flow/SaveShow.h"

#include <sstream>

#include <gtest/gtest.h>

#include "game/flow/PlayerSaveCodec.h"
#include "platform/storage/StorageTestSupport.h"

namespace tt::game {
using namespace storage;
namespace test = storage::test;
namespace {

std::string FixturePath(const std::string& name) {
    return std::string(TT_FIXTURES_DIR) + "/save/" + name;
}

// The whole text is compared, so key order, indentation and one array entry per line are fixed.
// Fields left at zero are printed too.
TEST(SaveShowTest, PrintsTheRecordAsOneJsonObject) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSaveShow(FixturePath("other-library-progress.xr"), out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "{\n"
              "  \"money\": 12345,\n"
              "  \"fakeLevelNumber\": 37,\n"
              "  \"realLevelIndex\": 4,\n"
              "  \"realBossLevelIndex\": 2,\n"
              "  \"realBonusLevelIndex\": 1,\n"
              "  \"bestScore\": 0,\n"
              "  \"resetLevelIndex\": 0,\n"
              "  \"levelsOrder\": [\n    5,\n    2,\n    0,\n    1,\n    3,\n    4\n  ],\n"
              "  \"bossLevelsOrder\": [\n    0,\n    1,\n    2\n  ],\n"
              "  \"bonusLevelsOrder\": [\n    0,\n    1\n  ],\n"
              "  \"playerName\": \"Zo\u00eb \u2605 \u961f\u957f\",\n"
              "  \"tempNumber\": 0\n"
              "}\n");
}

TEST(SaveShowTest, NullAndInvalidUtf8NamesStillPrint) {
    test::TempFolder folder;
    // A default record has no name, which gives the null case without further setup.
    PlayerSaveRecord record;
    test::WriteBytes(folder / "null.xr", PlayerSaveCodec::Write(record));
    // The byte 0xff cannot occur in UTF-8. The save keeps it as it is, and only the printed text
    // shows the replacement character U+FFFD in its place.
    record.playerName = "a\xff";
    test::WriteBytes(folder / "bad.xr", PlayerSaveCodec::Write(record));

    std::ostringstream out, err;
    EXPECT_EQ(RunSaveShow((folder / "null.xr").string(), out, err), 0);
    EXPECT_NE(out.str().find("\"playerName\": null,"), std::string::npos) << out.str();
    // Emptied so that the second search cannot match the first file's output. err is left to
    // collect from both runs and is checked once at the end.
    out.str("");
    EXPECT_EQ(RunSaveShow((folder / "bad.xr").string(), out, err), 0);
    EXPECT_NE(out.str().find("\"playerName\": \"a\ufffd\","), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST(SaveShowTest, UnreadableFileSaysWhyOnErr) {
    test::TempFolder folder;
    // The explicit length is needed because the text starts with a NUL. The five bytes are the
    // header's tag and root id, so the next 4-byte field starts at byte 5 with nothing left.
    test::WriteText(folder / "cut.xr", std::string("\0\1\0\0\0", 5));
    struct Case {
        std::string path;
        std::string why;
    };
    for (const Case& c : {Case{(folder / "missing.xr").string(), "No such file or directory"},
                          Case{(folder / "cut.xr").string(),
                               "at byte 5: file ends inside the stream header (needs 4 bytes, 0 left)"}}) {
        // New streams for each case, because the error text is compared as a whole.
        std::ostringstream out, err;
        EXPECT_EQ(RunSaveShow(c.path, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.path + ": " + c.why + "\n");
    }
}

}  // namespace
}  // namespace tt::game
