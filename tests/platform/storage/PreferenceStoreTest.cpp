/*
 * Tests the key-value store behind prefs.json, from plain reads and writes to damaged files and
 * failing disks. Opening a store reads the file at once, and each change is saved straight away. A
 * file that cannot be understood is moved aside; if that is impossible too, the store works from
 * memory and refuses to save. The fixture collects log lines, so the tests can check that trouble
 * is reported once and that normal use is silent.
 */
#include "platform/storage/PreferenceStore.h"

#include <limits>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

#include "StorageTestSupport.h"

namespace tt::storage {
namespace {

using test::FailingFileOps;
using test::Step;
using test::TempFolder;

// 2024-03-05 06:07:08 UTC
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1709618828));

// Gives each test its own data folder, log and fixed clock. Members are initialised in declaration
// order, so the temporary folder must stay ahead of the data folder built from it.
struct PrefsFixture : testing::Test {
    TempFolder temp;
    // This subfolder does not exist yet, which lets a test see when the store creates it.
    PersistentFolder folder{temp / "data"};
    std::vector<std::string> lines;
    LogSink log = [this](std::string line) { lines.push_back(std::move(line)); };

    // The fixed clock makes the name of a file moved aside predictable: it ends in
    // 20240305-060708.
    PreferenceStore Open(FileOps& ops = DefaultFileOps()) {
        return PreferenceStore(folder, log, ops, [] { return kNow; });
    }
    void WriteFile(const std::string& text) {
        // A failed ASSERT here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(folder.Ensure());
        test::WriteText(folder.FilePath("prefs.json"), text);
    }
};

TEST_F(PrefsFixture, IntegersAndStringsWithDefaultsHasKeyAndDelete) {
    PreferenceStore prefs = Open();
    EXPECT_FALSE(prefs.HasKey("LevelAttempts"));
    EXPECT_EQ(prefs.GetInt("LevelAttempts", 1), 1);
    EXPECT_EQ(prefs.GetString("PlayerCohort"), "");

    ASSERT_TRUE(prefs.SetInt("LevelAttempts", 3));
    ASSERT_TRUE(prefs.SetString("PlayerCohort", "ab_end_jump"));
    EXPECT_TRUE(prefs.HasKey("LevelAttempts"));
    EXPECT_EQ(prefs.GetInt("LevelAttempts", 1), 3);
    EXPECT_EQ(prefs.GetString("PlayerCohort"), "ab_end_jump");
    // A key holds one value; asking for the other type gives the default.
    EXPECT_EQ(prefs.GetString("LevelAttempts", "none"), "none");
    EXPECT_EQ(prefs.GetInt("PlayerCohort", -7), -7);

    // Setting a key replaces its type as well as its value, so GetInt now gives the default 1 and
    // not the earlier 3.
    ASSERT_TRUE(prefs.SetString("LevelAttempts", "many"));
    EXPECT_EQ(prefs.GetInt("LevelAttempts", 1), 1);
    EXPECT_EQ(prefs.GetString("LevelAttempts"), "many");

    ASSERT_TRUE(prefs.DeleteKey("LevelAttempts"));
    EXPECT_FALSE(prefs.HasKey("LevelAttempts"));
    // Deleting a key that was never set is a success.
    EXPECT_TRUE(prefs.DeleteKey("NeverSet"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrefsFixture, EveryChangeIsOnDiskAndSurvivesAReload) {
    {
        PreferenceStore prefs = Open();
        EXPECT_FALSE(std::filesystem::exists(folder.Path()));  // created on the first write only
        prefs.SetInt("HelmetLevel", -1);
        prefs.SetInt("Min", std::numeric_limits<std::int32_t>::min());
        prefs.SetInt("Max", std::numeric_limits<std::int32_t>::max());
        // The dots belong to the key; it stays one flat entry and does not become nested objects.
        prefs.SetString("ResetCohort1.2.3", "x");
        prefs.SetString("Name", "Zo\u00eb \u2605 \"quoted\"\n");
        prefs.SetInt("Gone", 5);
        prefs.DeleteKey("Gone");
        // An empty string is a stored value, not a deletion, so HasKey still finds the key after
        // the reload.
        prefs.SetString("ResetCohort1.2.3", "");
    }
    // The exact text is pinned: keys sorted whatever the order they were set in, two-space
    // indents, a final newline, and non-ASCII characters written as they are while quotes and line
    // breaks are escaped.
    EXPECT_EQ(test::ReadText(folder.FilePath("prefs.json")),
              "{\n"
              "  \"HelmetLevel\": -1,\n"
              "  \"Max\": 2147483647,\n"
              "  \"Min\": -2147483648,\n"
              "  \"Name\": \"Zo\u00eb \u2605 \\\"quoted\\\"\\n\",\n"
              "  \"ResetCohort1.2.3\": \"\"\n"
              "}\n");

    PreferenceStore again = Open();
    EXPECT_EQ(again.GetInt("HelmetLevel"), -1);
    EXPECT_EQ(again.GetInt("Min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again.GetInt("Max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(again.GetString("Name"), "Zo\u00eb \u2605 \"quoted\"\n");
    EXPECT_TRUE(again.HasKey("ResetCohort1.2.3"));
    EXPECT_FALSE(again.HasKey("Gone"));
    // Looks beside the data folder, where nothing else may appear.
    EXPECT_EQ(temp.List(), std::vector<std::string>{"data"});
    EXPECT_TRUE(lines.empty());
}

// A whole-file fault, with the reason expected word for word in the log line. The text is a
// std::string because one case contains a zero byte.
struct CorruptCase {
    const char* label;
    std::string text;
    const char* why;
};
// Test names show the case, not its bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.label;
}

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class PrefsCorruptTest : public PrefsFixture, public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptTest, FileIsKeptAsideAndTheStoreStartsEmpty) {
    const CorruptCase& c = GetParam();
    WriteFile(c.text);
    PreferenceStore prefs = Open();

    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              std::string("prefs.json could not be read (") + c.why +
                  "); kept it as prefs.json.unreadable-20240305-060708 and started with empty preferences");
    auto aside = folder.FilePath("prefs.json.unreadable-20240305-060708");
    EXPECT_EQ(test::ReadText(aside), c.text);
    // Opening alone writes no replacement; the path stays free until the first change.
    EXPECT_FALSE(std::filesystem::exists(prefs.FilePath()));

    // Moving the bad file away keeps the store writable, and later saves leave the kept copy
    // alone.
    ASSERT_TRUE(prefs.SetInt("b", 2));
    EXPECT_EQ(PreferenceStore(folder).GetInt("b"), 2);
    EXPECT_EQ(test::ReadText(aside), c.text);
}

// The truncated text has 7 characters, so its error is at column 8. The deeply nested case has
// 100000 opening brackets and must be refused for nesting, before its missing end is ever reached.
// The binary case passes its length, 3, since the zero byte would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCorruptTest,
    testing::Values(
        CorruptCase{
            "Empty", "",
            "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
            "expected '[', '{', or a literal"},
        CorruptCase{
            "Truncated", "{\"a\": 1",
            "parse error at line 1, column 8: syntax error while parsing object - unexpected end of input; "
            "expected '}'"},
        CorruptCase{"NotAnObject", "[1, 2]", "the file does not hold a JSON object"},
        CorruptCase{"TopLevelNumber", "7", "the file does not hold a JSON object"},
        CorruptCase{"Nested", "{\"a\": {\"b\": 1}}", "nested objects or arrays are not allowed"},
        CorruptCase{"DeeplyNested", std::string(100000, '['), "nested objects or arrays are not allowed"},
        CorruptCase{
            "Binary", std::string("\xff\x00\x10", 3),
            "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last "
            "read: '\\xFF'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PrefsFixture, AFileThatCannotBeReachedIsKeptAndNeverWritten) {
    // A pipe would block the boot; a link would read (and write) outside the data folder.
    ASSERT_TRUE(folder.Ensure());
    test::WriteText(temp / "outside.json", "{\"a\": 1}");
    // The target is valid JSON with the key "a", so finding that key would prove that the link was
    // followed.
    std::filesystem::create_symlink(temp / "outside.json", folder.FilePath("prefs.json"));
    PreferenceStore prefs = Open();
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "prefs.json could not be read (a symbolic link (not followed)); it is kept as it is and "
              "preferences start empty and will not be saved");
    EXPECT_FALSE(prefs.SetInt("b", 2));
    EXPECT_EQ(test::ReadText(temp / "outside.json"), "{\"a\": 1}");
    // Saving by rename would have replaced the link with a regular file, so the link is checked as
    // well as its target.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.FilePath("prefs.json")));

    // This removes the link, not its target, and frees the name for mkfifo, which fails if the
    // path exists.
    std::filesystem::remove(folder.FilePath("prefs.json"));
    // Nobody opens the writing end, so an ordinary blocking open for reading would hang here.
    ASSERT_EQ(::mkfifo(folder.FilePath("prefs.json").c_str(), 0600), 0);
    lines.clear();
    PreferenceStore fromPipe = Open();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(not a regular file); it is kept"), std::string::npos) << lines[0];
}

TEST_F(PrefsFixture, AValueOfTheWrongTypeResetsThatKeyAlone) {
    // A fraction, a number one above the 32-bit maximum of 2147483647, and two other JSON types.
    // None may be rounded or wrapped into an integer.
    for (const char* bad : {"1.5", "2147483648", "true", "null"}) {
        lines.clear();
        WriteFile(std::string("{\"a\": ") + bad + ", \"LevelAttempts\": 3, \"name\": \"x\"}");
        PreferenceStore prefs = Open();
        EXPECT_FALSE(prefs.HasKey("a")) << bad;
        EXPECT_EQ(prefs.GetInt("LevelAttempts"), 3) << bad;
        EXPECT_EQ(prefs.GetString("name"), "x") << bad;
        ASSERT_EQ(lines.size(), 1u) << bad;
        EXPECT_EQ(
            lines[0],
            "prefs.json: \"a\" is neither a 32-bit integer nor a string; that key starts from its default");
        // One bad value is no reason to move the file aside; the other keys are still read from
        // it.
        EXPECT_FALSE(std::filesystem::exists(folder.FilePath("prefs.json.unreadable-20240305-060708")))
            << bad;
    }
}

TEST_F(PrefsFixture, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten) {
    WriteFile("{broken");
    FailingFileOps ops;
    // The move aside is itself a rename, so failing that step leaves the broken file in place.
    ops.failAt = Step::Rename;
    PreferenceStore prefs = Open(ops);

    EXPECT_FALSE(prefs.IsWritable());
    ASSERT_EQ(lines.size(), 1u);
    // A result of 0 means that the line begins with this text.
    EXPECT_EQ(lines[0].find("prefs.json could not be read ("), 0u) << lines[0];
    EXPECT_NE(lines[0].find("nor moved aside (cannot move"), std::string::npos) << lines[0];

    Status status = prefs.SetInt("a", 1);
    EXPECT_FALSE(status);
    EXPECT_EQ(prefs.GetInt("a"), 1);  // play goes on with the value in memory
    EXPECT_EQ(test::ReadText(prefs.FilePath()), "{broken");
}

TEST_F(PrefsFixture, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    {
        PreferenceStore prefs = Open();
        prefs.SetInt("a", 1);
    }
    FailingFileOps ops;
    ops.failAt = Step::SyncFile;
    PreferenceStore prefs = Open(ops);
    Status status = prefs.SetInt("a", 2);
    ASSERT_FALSE(status);
    EXPECT_EQ(prefs.GetInt("a"), 2);
    // Opening the good file logged nothing, so this one line comes from the failed save.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "prefs.json could not be saved: " + status.ErrorMessage());
    // A new store reads the disk, where the value is still 1, while the failed store holds 2 in
    // memory.
    EXPECT_EQ(PreferenceStore(folder).GetInt("a"), 1);
}

}  // namespace
}  // namespace tt::storage
