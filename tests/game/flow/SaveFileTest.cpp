/*
 * Exercises loading and saving of the player file on a real temporary folder, with file operations
 * that can be told to fail at a chosen step. The fixture collects log lines, counts how often a
 * new record is made and fixes the clock, so that outcomes, messages and backup names can be
 * compared exactly. LoadOrCreate is expected to load the file, create one, move an unreadable one
 * aside, or give up saving for the session when the path cannot be dealt with. The last group puts
 * links, a pipe and a folder at the path, which must be left in place.
 */
#include "game/flow/SaveFile.h"

#include <gtest/gtest.h>

#include "game/flow/PlayerSaveCodec.h"
#include "platform/storage/StorageTestSupport.h"

#include <sys/stat.h>

#include <ostream>

namespace tt::game {
using namespace storage;
namespace test = storage::test;
namespace {

using test::FailingFileOps;
using test::Step;

// Its time of day is 22028 seconds past midnight in UTC, which is 6 h 7 min 8 s, so the names of
// files moved aside end in 060708.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1709618828));

// A fresh folder, log and counter for each test. The path is a plain member that Open reads when
// called, so a test that wants another location must assign it first.
struct SaveFileFixture : testing::Test {
    test::TempFolder folder;
    std::filesystem::path path = folder / "player.xr";
    std::vector<std::string> lines;
    int made = 0;

    // Each call gives a separate SaveFile on the same path, which is how the tests imitate a
    // restart. All of them log into the same lines, so counts include what earlier instances said.
    // The callback holds this fixture's address, so a SaveFile must not outlive it.
    SaveFile Open(FileOps& ops = DefaultFileOps()) {
        return SaveFile(
            path, [this](std::string line) { lines.push_back(std::move(line)); }, ops, [] { return kNow; });
    }
    // Returns the factory and does not run it: made goes up only when the returned function is
    // called. That lets tests tell a created record from a loaded one.
    std::function<PlayerSaveRecord()> MakeNew() {
        return [this] {
            ++made;
            PlayerSaveRecord r;
            r.money = 50;
            r.fakeLevelNumber = 1;
            r.playerName = "YOU";
            return r;
        };
    }
};

// The parent folder does not exist yet, so creating the save must create the folder too. The
// second load goes through a new SaveFile and has to find the changed money, while made stays at 1
// because a loaded file never asks the factory.
TEST_F(SaveFileFixture, FirstStartCreatesAndSavesTheNewRecord) {
    path = folder / "not-yet" / "player.xr";
    SaveFile save = Open();
    SaveLoadOutcome outcome = save.LoadOrCreate(MakeNew());
    EXPECT_EQ(outcome.status, SaveLoadStatus::Created);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(test::ReadBytes(path), PlayerSaveCodec::Write(outcome.record));
    EXPECT_TRUE(lines.empty());

    outcome.record.money = -10;
    ASSERT_TRUE(save.Save(outcome.record));
    SaveLoadOutcome again = Open().LoadOrCreate(MakeNew());
    EXPECT_EQ(again.status, SaveLoadStatus::Loaded);
    EXPECT_EQ(again.record, outcome.record);
    EXPECT_EQ(made, 1);
}

TEST_F(SaveFileFixture, AFailedFolderSyncAfterTheRenameIsASaveWithAWarning) {
    // The new file is in place: the log must not say the save failed.
    for (Step step : {Step::OpenFolder, Step::SyncFolder}) {
        // Cleared for each step, so the count of one line below belongs to this step alone.
        lines.clear();
        FailingFileOps ops;
        SaveFile save = Open(ops);
        PlayerSaveRecord r = MakeNew()();
        // The failure is switched on after the SaveFile was built, so it takes effect only because
        // the SaveFile works through this same object.
        ops.failAt = step;
        r.money = 77;
        EXPECT_TRUE(save.Save(r));
        EXPECT_EQ(LoadSave(path).Value().money, 77);
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 is a test for "starts with". The rest of the line depends on which
        // step failed.
        EXPECT_EQ(lines[0].rfind("player.xr saved; wrote the file but cannot ", 0), 0u) << lines[0];
    }
}

TEST_F(SaveFileFixture, UnreadableFileIsMovedAsideWithOneLogLine) {
    std::vector<std::uint8_t> corrupt = test::Fixture("new-player.xr");
    // Cuts the file inside the class name. Its length, 19, is at byte 93, and of the text starting
    // at 94 only 100 - 94 = 6 bytes remain, which are the numbers in the expected message.
    corrupt.resize(100);
    test::WriteBytes(path, corrupt);

    SaveLoadOutcome outcome = Open().LoadOrCreate(MakeNew());
    EXPECT_EQ(outcome.status, SaveLoadStatus::MovedAside);
    EXPECT_EQ(outcome.movedAsidePath, folder / "player.xr.unreadable-20240305-060708");
    // The damaged bytes must survive unchanged under the new name, while the original path already
    // holds a complete new save.
    EXPECT_EQ(test::ReadBytes(outcome.movedAsidePath), corrupt);
    EXPECT_EQ(test::ReadBytes(path), PlayerSaveCodec::Write(outcome.record));
    EXPECT_EQ(outcome.record.money, 50);
    EXPECT_EQ(outcome.message, "at byte 93: length 19 of the class name is more than the 6 bytes left");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "player.xr could not be read (at byte 93: length 19 of the class name is more than the 6 bytes "
              "left); "
              "kept it as player.xr.unreadable-20240305-060708 and started a new save");
}

// With the rename failing, the old content cannot be kept elsewhere, so saving is switched off for
// this SaveFile. The player still gets a new record to play with, and the refused Save adds no
// second log line.
TEST_F(SaveFileFixture, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
    test::WriteText(path, "garbage");
    FailingFileOps ops;
    ops.failAt = Step::Rename;
    SaveFile save = Open(ops);

    SaveLoadOutcome outcome = save.LoadOrCreate(MakeNew());
    EXPECT_EQ(outcome.status, SaveLoadStatus::Unwritable);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(save.IsWritable());
    EXPECT_FALSE(save.Save(outcome.record));
    EXPECT_EQ(test::ReadText(path), "garbage");
    EXPECT_EQ(lines.size(), 1u);
}

// The failing save goes through a second SaveFile that never loaded anything, so Save must work
// without LoadOrCreate before it. The write fails, and the path must still hold the complete
// earlier record, not a partial file.
TEST_F(SaveFileFixture, FailedSaveKeepsTheOldFileAndLogs) {
    SaveFile save = Open();
    PlayerSaveRecord first = save.LoadOrCreate(MakeNew()).record;

    FailingFileOps ops;
    ops.failAt = Step::Write;
    PlayerSaveRecord changed = first;
    changed.money = 999;
    Status status = Open(ops).Save(changed);
    ASSERT_FALSE(status);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "player.xr could not be saved: " + status.ErrorMessage());
    EXPECT_EQ(LoadSave(path).Value(), first);
}

}  // namespace
}  // namespace tt::game

namespace tt::game {
using namespace storage;
namespace test = storage::test;
namespace {

// What can stand at a data file's name without being a file we may read: each is left in place,
// play goes on without saving, with one log line, and the boot never blocks.
struct Unreachable {
    const char* label;
    void (*make)(const std::filesystem::path& at, const std::filesystem::path& folder);
    const char* why;
};
void PrintTo(const Unreachable& c, std::ostream* os) {
    *os << c.label;
}

// The first link leads to a valid save, so following it would load successfully: the test fails
// unless the link itself is refused. The pipe has no writer, so an ordinary blocking open for
// reading would hang the test.
const Unreachable kUnreachable[] = {
    {"LinkToAFile",
     [](const std::filesystem::path& at, const std::filesystem::path& folder) {
         test::WriteBytes(folder / "elsewhere", test::Fixture("new-player.xr"));
         std::filesystem::create_symlink(folder / "elsewhere", at);
     },
     "a symbolic link (not followed)"},
    {"DanglingLink",
     [](const std::filesystem::path& at, const std::filesystem::path& folder) {
         std::filesystem::create_symlink(folder / "nowhere", at);
     },
     "a symbolic link (not followed)"},
    {"Fifo",
     [](const std::filesystem::path& at, const std::filesystem::path&) {
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
     },
     "not a regular file"},
    {"Folder",
     [](const std::filesystem::path& at, const std::filesystem::path&) {
         std::filesystem::create_directory(at);
     },
     "not a regular file"},
};

class UnreachableSave : public testing::TestWithParam<Unreachable> {};

// Unlike a damaged regular file, these are neither moved aside nor replaced, and saving stays off.
// The single log line is counted again after the refused Save, to show that the message is not
// repeated.
TEST_P(UnreachableSave, IsKeptInPlaceAndNothingIsSaved) {
    test::TempFolder folder;
    const std::filesystem::path path = folder / "player.xr";
    GetParam().make(path, folder.Path());
    std::vector<std::string> lines;
    SaveFile save(path, [&](std::string l) { lines.push_back(std::move(l)); });
    SaveLoadOutcome outcome = save.LoadOrCreate([] { return PlayerSaveRecord{.money = 50}; });
    EXPECT_EQ(outcome.status, SaveLoadStatus::Kept);
    EXPECT_EQ(outcome.record.money, 50);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("player.xr could not be read (") + GetParam().why +
                            "); it is kept as it is and this session's progress will not be saved");
    EXPECT_FALSE(save.Save(outcome.record));
    EXPECT_EQ(lines.size(), 1u) << "said once";
    // symlink_status looks at the link itself. Plain status would follow the link to the valid
    // file and report a regular file even though nothing was replaced.
    const auto st = std::filesystem::symlink_status(path);
    EXPECT_NE(st.type(), std::filesystem::file_type::regular) << "replaced by a save";
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere")) << "a dangling link creates no target";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreachableSave, testing::ValuesIn(kUnreachable),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tt::game
