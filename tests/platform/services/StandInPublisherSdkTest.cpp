#include "platform/services/StandInPublisherSdk.h"

#include <gtest/gtest.h>

namespace tt::services {
namespace {

// The game's cohort store as the SDK meets it: set-up draws a cohort, the query reads it back.
class StandInPublisherSdkTest : public ::testing::Test {
protected:
    StandInPublisherSdkTest() {
        // The callbacks are, in order, set-up, query and change. They capture the fixture, so the
        // stored string and the counter show directly what the SDK called.
        sdk.SetCohortStore({[this] {
                                ++setUps;
                                stored = "BreakableCrates";
                            },
                            [this] { return stored; }, [this](const std::string& c) { stored = c; }});
    }
    // Declared before the SDK, which is constructed from it.
    EventLog log;
    StandInPublisherSdk sdk{log};
    std::string stored;
    int setUps = 0;
};

TEST_F(StandInPublisherSdkTest, SetUpCallsTheStoreOnceSoTheCohortExistsAfterIt) {
    EXPECT_EQ(sdk.GetPlayerCohort(), "");
    sdk.SetUp();
    sdk.SetUp();
    EXPECT_EQ(setUps, 1);
    EXPECT_TRUE(sdk.isSetUp());
    EXPECT_EQ(sdk.GetPlayerCohort(), "BreakableCrates");
    // The second SetUp leaves no entry, and each query records the cohort it returned: empty
    // before set-up, drawn after it.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  R"({"sdk":"publisher","call":"getPlayerCohort","cohort":""})",
                  R"({"sdk":"publisher","call":"setUp"})",
                  R"({"sdk":"publisher","call":"getPlayerCohort","cohort":"BreakableCrates"})"}));
}

TEST_F(StandInPublisherSdkTest, SetPlayerCohortReachesTheStore) {
    sdk.SetPlayerCohort("ab_end_jump");
    EXPECT_EQ(stored, "ab_end_jump");
    EXPECT_EQ(log.calls().back()["call"], "setPlayerCohort");
}

TEST(StandInPublisherSdkWithoutStore, AnswersAnEmptyCohortAndStillRecords) {
    EventLog log;
    StandInPublisherSdk sdk(log);
    sdk.SetUp();
    sdk.SetPlayerCohort("Control");
    EXPECT_EQ(sdk.GetPlayerCohort(), "");
    EXPECT_EQ(log.calls().size(), 3u);
}

}  // namespace
}  // namespace tt::services
