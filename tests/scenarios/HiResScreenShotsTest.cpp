// The developer screenshot keys in a running level: space pauses and resumes, "s" numbers store
// shots on from the stored count (the first one ever is 2), "t" names the level's picture.

#include "game/effects/HiResScreenShots.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ScenarioWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace tt::scenarios {
namespace {

// Each test gets a fresh world with Level1 loaded. The log capture is a member, so it gathers
// lines from before SetUp until the test ends.
class HiResScreenShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.engine.scenes().LoadNow("Level1"));
        shots = GameObject::Create("Screenshots")->AddComponent<game::HiResScreenShots>();
        w.Frames(1);
    }
    // The key is down for one frame and then released, so pressing the same key again counts as a
    // new press. The three frames after the release give a shot time to finish and log its end.
    void Press(Key k) {
        Input::Push({InputEventType::KeyDown, Vec2(0), k});
        w.Frames(1);
        Input::Push({InputEventType::KeyUp, Vec2(0), k});
        w.Frames(3);
    }
    // Captured lines are not cleared between presses, so a message that repeats, such as "starting
    // to take screenshot", proves nothing about a second press.
    bool Logged(const std::string& part) const {
        return std::any_of(log.lines().begin(), log.lines().end(),
                           [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
    }
    ScenarioWorld w{"screenshots"};
    game::HiResScreenShots* shots = nullptr;
    LogCapture log;
};

TEST_F(HiResScreenShotsTest, StoreShotsAreNumberedOnFromTheStoredCount) {
    Press(Key::S);
    EXPECT_TRUE(Logged("starting to take screenshot"));
    EXPECT_TRUE(Logged((w.dir / "Level1_2_540X960.png").string())) << "the first store shot is number 2";
    EXPECT_TRUE(Logged("screenshot store done"));
    // The preference stays one behind the file number: the first press writes file 2 and stores 1,
    // the second reads that 1, writes file 3 and stores 2.
    EXPECT_EQ(game::Services().prefs->GetInt("Screenshot"), 1);
    EXPECT_EQ(shots->screenshotCount, 2);
    Press(Key::S);
    EXPECT_TRUE(Logged((w.dir / "Level1_3_540X960.png").string()));
    EXPECT_EQ(game::Services().prefs->GetInt("Screenshot"), 2);
}

TEST_F(HiResScreenShotsTest, LevelShotGoesToTheLevelImagesFolder) {
    Press(Key::T);
    // Logged ignores the level of a line, so the warning is matched here by level and exact text.
    const bool warned = std::any_of(log.lines().begin(), log.lines().end(), [](const LogLine& l) {
        return l.level == LogLevel::Warning && l.text == "starting to take screenshot LEVELS";
    });
    EXPECT_TRUE(warned);
    EXPECT_TRUE(Logged((w.dir / "Resources" / "Level Images" / "Level1_Frame.png").string()));
    EXPECT_TRUE(Logged("screenshot done"));
    EXPECT_EQ(shots->screenshotCount, 2);
}

TEST_F(HiResScreenShotsTest, SpacePausesAndResumes) {
    Press(Key::Space);
    EXPECT_EQ(Time::timeScale, 0.f);
    // Frames must still deliver input while the time scale is 0, or this second press could not
    // resume the game.
    Press(Key::Space);
    EXPECT_EQ(Time::timeScale, 1.f);
}

}  // namespace
}  // namespace tt::scenarios
