/*
 * Tests how the data folder is chosen and created. Resolve takes an explicit folder and a lookup
 * for environment variables and returns a folder or an error; Ensure later makes that folder on
 * disk. The lookup is served from a map, so the results do not depend on the environment of the
 * machine running the tests.
 */
#include "platform/storage/PersistentFolder.h"

#include <map>

#include <gtest/gtest.h>

#include <ostream>

#include "StorageTestSupport.h"

namespace tt::storage {
namespace {

// One set of inputs for Resolve. A variable missing from the map is unset, which differs from one
// present with an empty value.
struct ResolveCase {
    const char* label;
    std::filesystem::path explicitDir;
    std::map<std::string, std::string> env;
    std::filesystem::path expected;  // empty: an error
};
// Test names show the case, not its bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.label;
}

class PersistentFolderResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(PersistentFolderResolveTest, PicksTheFirstAvailableSource) {
    const ResolveCase& c = GetParam();
    // Keeps unset and empty apart: no value for a missing name, an empty string for a name set to
    // nothing.
    auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        auto it = c.env.find(std::string(name));
        if (it == c.env.end()) return std::nullopt;
        return it->second;
    };
    auto folder = PersistentFolder::Resolve(c.explicitDir, lookup);
    if (c.expected.empty()) {
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.ErrorMessage(), "no data folder: neither --data-dir, XDG_DATA_HOME nor HOME is set");
    } else {
        ASSERT_TRUE(folder) << folder.ErrorMessage();
        EXPECT_EQ(folder.Value().Path(), c.expected);
    }
}

// The order is explicit folder, XDG_DATA_HOME, then HOME. An explicit folder is used as given,
// even a relative one, while the others get a suffix: /x becomes /x/trooptrain and /h becomes
// /h/.local/share/trooptrain. An empty or relative XDG_DATA_HOME falls through to HOME.
INSTANTIATE_TEST_SUITE_P(
    Sources, PersistentFolderResolveTest,
    testing::Values(
        ResolveCase{"ExplicitWins", "/tmp/d", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/tmp/d"},
        ResolveCase{"ExplicitRelativeKept", "rel/dir", {{"HOME", "/h"}}, "rel/dir"},
        ResolveCase{"Xdg", "", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/trooptrain"},
        ResolveCase{
            "EmptyXdgIgnored", "", {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/trooptrain"},
        ResolveCase{
            "RelativeXdgIgnored", "", {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}}, "/h/.local/share/trooptrain"},
        ResolveCase{"Home", "", {{"HOME", "/h"}}, "/h/.local/share/trooptrain"},
        ResolveCase{"Nothing", "", {}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PersistentFolderTest, EnsureCreatesTheFolderOnDemand) {
    test::TempFolder temp;
    PersistentFolder folder(temp / "a/b/trooptrain");
    // Constructing the object does not touch the disk.
    EXPECT_FALSE(std::filesystem::exists(folder.Path()));
    ASSERT_TRUE(folder.Ensure());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path()));
    // A folder that already exists counts as success, so callers may repeat the call.
    EXPECT_TRUE(folder.Ensure());
    EXPECT_EQ(folder.FilePath("prefs.json"), temp / "a/b/trooptrain/prefs.json");

    test::WriteText(temp / "file", "x");
    // A regular file occupying the path is an error and is not replaced.
    Status blocked = PersistentFolder(temp / "file").Ensure();
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.ErrorMessage().find("is not a folder"), std::string::npos) << blocked.ErrorMessage();
}

}  // namespace
}  // namespace tt::storage
