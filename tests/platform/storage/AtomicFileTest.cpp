/*
 * Tests the file primitives that the stores build on: writing a file so that it holds either the
 * old or the new content, reading with limits, and moving a file aside. Failures are injected
 * through FailingFileOps, which makes one chosen system call fail and counts open descriptors. The
 * tests then look at the folder itself, since a leftover temporary file or a half-written target
 * would show there.
 */
#include "platform/storage/AtomicFile.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <ostream>

#include "StorageTestSupport.h"

namespace tt::storage {
namespace {

using test::FailingFileOps;
using test::Step;
using test::TempFolder;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// One failing step, the content expected at the path afterwards, and a part of the error message
// that names the step.
struct FailureCase {
    const char* label;
    Step step;
    bool isNewFileInPlace;  // only a failure after the rename can leave the new content
    const char* message;
};
// Test names show the case, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class AtomicWriteFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(AtomicWriteFailureTest, LeavesOneWholeFileAndNoTemporaryOne) {
    const FailureCase& c = GetParam();
    TempFolder folder;
    auto path = folder / "player.xr";
    test::WriteText(path, "old content");
    // Long enough to need a second write: in the Write case the first call puts out 3 bytes and
    // the next one fails, so the temporary file is really incomplete.
    std::string fresh(5000, 'n');

    FailingFileOps ops;
    ops.failAt = c.step;
    Status status = AtomicWriteFile(path, Bytes(fresh), ops);

    // Even the cases that leave the new content in place report an error, because the rename may
    // not have reached the disk yet.
    ASSERT_FALSE(status);
    EXPECT_NE(status.ErrorMessage().find(c.message), std::string::npos) << status.ErrorMessage();
    EXPECT_EQ(test::ReadText(path), c.isNewFileInPlace ? fresh : "old content");
    // The listing would also show a temporary file left beside the target.
    EXPECT_EQ(folder.List(), std::vector<std::string>{"player.xr"});
    EXPECT_EQ(ops.openDescriptors, 0);
}

// The last argument turns each label into a test name, so labels must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryStep, AtomicWriteFailureTest,
                         testing::Values(FailureCase{"CreateTemp", Step::CreateTemp, false,
                                                     "cannot create temporary file"},
                                         FailureCase{"Write", Step::Write, false, "cannot write"},
                                         FailureCase{"SyncFile", Step::SyncFile, false, "cannot sync"},
                                         FailureCase{"CloseFile", Step::CloseFile, false, "cannot close"},
                                         FailureCase{"Rename", Step::Rename, false, "cannot rename"},
                                         FailureCase{"OpenFolder", Step::OpenFolder, true,
                                                     "wrote the file but cannot open its folder"},
                                         FailureCase{"SyncFolder", Step::SyncFolder, true,
                                                     "wrote the file but cannot sync its folder"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AtomicWriteTest, FailureWithoutAnOldFileLeavesNothing) {
    TempFolder folder;
    FailingFileOps ops;
    // By this step the temporary file exists and has its content, so an empty folder proves that
    // it was removed.
    ops.failAt = Step::SyncFile;
    EXPECT_FALSE(AtomicWriteFile(folder / "prefs.json", Bytes("{}"), ops));
    EXPECT_TRUE(folder.List().empty());
}

TEST(AtomicWriteTest, ShortWritesStillWriteEverything) {
    TempFolder folder;
    auto path = folder / "player.xr";
    test::WriteText(path, "old content that is longer than the new one");
    FailingFileOps ops;
    // The 11 bytes of "new content" need two calls, 7 bytes and then 4. A writer that ignored the
    // returned count would lose the tail.
    ops.maxWriteChunk = 7;

    ASSERT_TRUE(AtomicWriteFile(path, Bytes("new content"), ops));
    EXPECT_EQ(test::ReadText(path), "new content");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"player.xr"});
    EXPECT_EQ(ops.openDescriptors, 0);

    // Empty content is a valid write: it replaces the old file with an empty one.
    ASSERT_TRUE(AtomicWriteFile(path, {}, ops));
    EXPECT_EQ(test::ReadText(path), "");
}

TEST(ReadFileBytesTest, ReadsAndRefuses) {
    TempFolder folder;
    test::WriteText(folder / "small", "abc");
    auto ok = ReadFileBytes(folder / "small");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.Value(), Bytes("abc"));

    EXPECT_EQ(ReadFileBytes(folder / "missing").ErrorMessage(), "No such file or directory");
    EXPECT_EQ(ReadFileBytes(folder.Path()).ErrorMessage(), "not a regular file");
    // The limit is in bytes, and 3 bytes against a limit of 2 is refused rather than cut short.
    EXPECT_EQ(ReadFileBytes(folder / "small", 2).ErrorMessage(), "file is larger than 2 bytes");
}

TEST(MoveAsideTest, KeepsTheFileUnderATimestampedNameThatIsNeverReused) {
    TempFolder folder;
    auto path = folder / "prefs.json";
    // 2024-03-05 06:07:08 UTC
    auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1709618828));

    test::WriteText(path, "first");
    auto first = MoveAside(path, when);
    ASSERT_TRUE(first) << first.ErrorMessage();
    EXPECT_EQ(first.Value(), folder / "prefs.json.unreadable-20240305-060708");

    // The same time gives the same base name, so the second file gets the suffix -2 instead of
    // replacing the first.
    test::WriteText(path, "second");
    auto second = MoveAside(path, when);
    ASSERT_TRUE(second);
    EXPECT_EQ(second.Value(), folder / "prefs.json.unreadable-20240305-060708-2");

    EXPECT_EQ(test::ReadText(first.Value()), "first");
    EXPECT_EQ(test::ReadText(second.Value()), "second");
    EXPECT_FALSE(std::filesystem::exists(path));

    FailingFileOps ops;
    // A failed rename must leave the file where it was, with its content unchanged.
    ops.failAt = Step::Rename;
    test::WriteText(path, "third");
    auto failed = MoveAside(path, when, ops);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.ErrorMessage().find("cannot move"), std::string::npos);
    EXPECT_EQ(test::ReadText(path), "third");
}

}  // namespace
}  // namespace tt::storage
