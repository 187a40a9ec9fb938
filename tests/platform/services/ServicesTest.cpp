#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"

namespace tt::services {
namespace {

TEST(Services, StandInsAreReachableWhileTheyLive) {
    EXPECT_FALSE(Services::isInstalled());
    {
        StandInServices s;
        ASSERT_TRUE(Services::isInstalled());
        Services::publisher().LevelStarted("2");
        Services::haptics().SetActive(true);
        Services::haptics().HeavyImpact();
        EXPECT_EQ(&Services::analytics(), &s.analytics);
        // Two haptics calls and one publisher call make 3 entries; fetching analytics adds none.
        EXPECT_EQ(s.log.calls().size(), 3u);
    }
    EXPECT_FALSE(Services::isInstalled());
}

TEST(Services, ANewerSetSurvivesTheEndOfAnOlderOne) {
    auto older = std::make_unique<StandInServices>();
    StandInServices newer;
    // Ending the older set must not clear a registration the newer set has since taken over.
    older.reset();
    ASSERT_TRUE(Services::isInstalled());
    EXPECT_EQ(&Services::publisher(), &newer.publisher);
}

TEST(Services, WithADataFolderEveryCallReachesEventsJsonl) {
    test::TempDir dir;
    StandInServices s(dir.path);
    ASSERT_TRUE(s.openStatus()) << s.openStatus().ErrorMessage();
    s.publisher.SetUp();
    s.publisher.LevelStarted("1");
    EXPECT_EQ(test::ReadLines(dir.path / "events.jsonl"), s.log.Lines());
}

TEST(Services, AnUnusableDataFolderIsReported) {
    test::TempDir dir;
    StandInServices s(dir.path / "missing");
    EXPECT_FALSE(s.openStatus());
    s.publisher.SetUp();
    // Without a usable file the log still records in memory.
    EXPECT_EQ(s.log.calls().size(), 1u);
}

}  // namespace
}  // namespace tt::services
