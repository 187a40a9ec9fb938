/*
 * Tests loading, creating and saving the player's record in player.xr. LoadOrCreate either reads
 * the file or asks a factory for a new record, and its status tells which path was taken. The
 * fixture counts factory calls and collects log lines, so the tests can tell a loaded record from
 * a fresh one.
 */
#include "platform/storage/SaveFile.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "platform/storage/PlayerSaveCodec.h"

namespace tt::storage {
namespace {

using test::FailingFileOps;
using test::Step;

// This is 2024-03-05 06:07:08 UTC, the source of the 20240305-060708 in the names below.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1709618828));

struct SaveFileFixture : testing::Test {
    test::TempFolder folder;
    std::filesystem::path path = folder / "player.xr";
    std::vector<std::string> lines;
    int made = 0;

    // Uses the path as it stands at the call, so a test may change it before opening.
    SaveFile Open(FileOps& ops = DefaultFileOps()) {
        return SaveFile(
            path, [this](std::string line) { lines.push_back(std::move(line)); }, ops, [] { return kNow; });
    }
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

TEST_F(SaveFileFixture, FirstStartCreatesAndSavesTheNewRecord) {
    // The parent folder is missing too, so the first save has to create it.
    path = folder / "not-yet" / "player.xr";
    SaveFile save = Open();
    SaveLoadOutcome outcome = save.LoadOrCreate(MakeNew());
    EXPECT_EQ(outcome.status, SaveLoadStatus::Created);
    EXPECT_EQ(made, 1);
    // The new record is already on disk when LoadOrCreate returns.
    EXPECT_EQ(test::ReadBytes(path), PlayerSaveCodec::Write(outcome.record));
    EXPECT_TRUE(lines.empty());

    outcome.record.money = -10;
    ASSERT_TRUE(save.Save(outcome.record));
    SaveLoadOutcome again = Open().LoadOrCreate(MakeNew());
    EXPECT_EQ(again.status, SaveLoadStatus::Loaded);
    EXPECT_EQ(again.record, outcome.record);
    // Still 1: the second load did not fall back to the factory.
    EXPECT_EQ(made, 1);
}

TEST_F(SaveFileFixture, UnreadableFileIsMovedAsideWithOneLogLine) {
    std::vector<std::uint8_t> corrupt = test::Fixture("new-player.xr");
    // Cuts the file inside a class name. The length at byte 93 takes one byte, leaving 100 - 94 =
    // 6 bytes where 19 are announced.
    corrupt.resize(100);
    test::WriteBytes(path, corrupt);

    SaveLoadOutcome outcome = Open().LoadOrCreate(MakeNew());
    EXPECT_EQ(outcome.status, SaveLoadStatus::MovedAside);
    EXPECT_EQ(outcome.movedAsidePath, folder / "player.xr.unreadable-20240305-060708");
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

TEST_F(SaveFileFixture, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
    test::WriteText(path, "garbage");
    FailingFileOps ops;
    ops.failAt = Step::Rename;
    SaveFile save = Open(ops);

    SaveLoadOutcome outcome = save.LoadOrCreate(MakeNew());
    EXPECT_EQ(outcome.status, SaveLoadStatus::Unwritable);
    // The player still gets a new record to play with, although it cannot be saved.
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(save.IsWritable());
    EXPECT_FALSE(save.Save(outcome.record));
    EXPECT_EQ(test::ReadText(path), "garbage");
    // One line covers both the load and the refused save.
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SaveFileFixture, FailedSaveKeepsTheOldFileAndLogs) {
    SaveFile save = Open();
    PlayerSaveRecord first = save.LoadOrCreate(MakeNew()).record;

    FailingFileOps ops;
    ops.failAt = Step::Write;
    PlayerSaveRecord changed = first;
    changed.money = 999;
    // Saving does not need a load first. This write fails after 3 bytes, which must not reach
    // player.xr.
    Status status = Open(ops).Save(changed);
    ASSERT_FALSE(status);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "player.xr could not be saved: " + status.ErrorMessage());
    EXPECT_EQ(LoadSave(path).Value(), first);
}

}  // namespace
}  // namespace tt::storage
