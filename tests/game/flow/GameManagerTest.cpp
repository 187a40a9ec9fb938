// The level's state machine: level start, the run start, the win and lose sequences, shakes.

#include "FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveFile.h"
#include "game/meta/ThemeManager.h"
#include "game/units/UpgradeData.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Time.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {

// Drives a GameManager through whole levels without a renderer and checks state, SDK log,
// preferences and save file together. Tests share one order: create a FlowWorld, boot GameData
// with a small catalogue, run a frame, build the level with BuildLevel, and run another frame so
// its start logic has happened. After that, calls such as Startgame, StartWin or StartLose change
// the state at once, while waits elapse only as Frames advances. Loops over cases make a new world
// on each pass, so saved progress and preferences from one case can't leak into the next.
GameManager* BuildLevel(GameMode mode = GameMode::NORMAL, LevelType type = LevelType::NORMAL,
                        bool cpi = false) {
    GameObject::Create("Troops")->SetTag("Player Troops Parent");
    GameObject::Create("ThemeManager")->AddComponent<ThemeManager>();
    GameObject::Create("UpgradeData")->AddComponent<UpgradeData>();
    auto* gm = GameObject::Create("GameManager")->AddComponent<GameManager>();
    // Each role gets its own VirtualCamera object. If they shared one, the shake test could not
    // tell which camera received the noise.
    for (auto* field : {&gm->playerCamera, &gm->fightCamera, &gm->bonusCratesCamera}) {
        GameObject* cam = GameObject::Create("vcam");
        cam->AddComponent<VirtualCamera>();
        *field = cam;
    }
    gm->gameMode = mode;
    gm->levelType = type;
    gm->isCPIMode = cpi;
    return gm;
}

// Flattens the log to "sdk.call" strings in the order the calls were made, so a test can compare a
// whole sequence at once. Haptics are left out so that vibrations don't affect the comparison.
std::vector<std::string> Calls(const services::EventLog& log) {
    std::vector<std::string> out;
    for (auto& c : log.calls())
        if (c["sdk"] != "haptics")
            out.push_back(c["sdk"].get<std::string>() + "." + c["call"].get<std::string>());
    return out;
}

}  // namespace

// The cases sit on both sides of the limit: level 4 still opens on the menu and level 5 on the
// upgrade screen. CPI mode overrides this, so level 12 opens on the menu again.
TEST(GameManager, LevelStartShowsMenuOrUpgradeScreen) {
    struct Case {
        int level;
        bool cpi;
        GameState expect;
    } cases[] = {{1, false, GameState::MainMenu},
                 {4, false, GameState::MainMenu},
                 {5, false, GameState::Upgrading},
                 {12, false, GameState::Upgrading},
                 {12, true, GameState::MainMenu}};
    for (auto& c : cases) {
        FlowWorld w("start");
        GameData* gd = w.Boot(3, 1, 1);
        w.Frames(1);
        // Set before the level is built, because the level's start reads this number to choose its
        // first screen.
        gd->playerDataInstance.fakeLevelNumber = c.level;
        GameManager* gm = BuildLevel(GameMode::NORMAL, LevelType::NORMAL, c.cpi);
        w.Frames(1);
        EXPECT_EQ(gm->gameState, c.expect) << c.level;
        EXPECT_EQ(gm->playerTroopsParent.get(), FindWithTag("Player Troops Parent")->transform());
        if (c.expect == GameState::Upgrading) {
            gm->StartFromUpgradeScreen();
            EXPECT_EQ(gm->gameState, GameState::MainMenu);
        }
    }
}

TEST(GameManager, StartgameSendsTheLevelNumberAndPlacementWaitsFiveSeconds) {
    FlowWorld w("play");
    GameData* gd = w.Boot(3, 1, 1);
    w.Frames(1);
    gd->playerDataInstance.fakeLevelNumber = 3;
    GameManager* gm = BuildLevel(GameMode::MULTIPLIER_PLACEMENT);
    w.Frames(1);
    // Drops what booting and level start logged, so the single publisher call expected below can
    // only come from Startgame.
    w.sdk.log.Clear();
    // Placement ends when two conditions hold: five seconds have passed and the count of empty
    // spots is zero. This line holds back the second one. After 360 frames (6 s) the state still
    // hasn't moved, and taking the tile then ends placement within two frames because the time is
    // already up.
    gm->ModifyEmptySpots(1);
    gm->Startgame();
    EXPECT_EQ(gm->gameState, GameState::PlacingMultipliers);
    ASSERT_EQ(w.sdk.log.CallsOf("publisher").size(), 1u);
    EXPECT_EQ(w.sdk.log.CallsOf("publisher")[0]["level"], "3");
    w.Frames(6 * 60);
    EXPECT_EQ(gm->gameState, GameState::PlacingMultipliers);  // a tile is still free
    gm->ModifyEmptySpots(-1);
    w.Frames(2);
    EXPECT_EQ(gm->gameState, GameState::InGame);

    // With every tile taken the wait still lasts five seconds.
    GameManager* gm2 = nullptr;
    // The level is built inside the scene's builder, so gm2 stays null until the load has run. It
    // must not be used before the Frames call that follows LoadScene.
    Engine::Get().scenes().RegisterScene("L", [&] { gm2 = BuildLevel(GameMode::MULTIPLIER_PLACEMENT); });
    Engine::Get().scenes().LoadScene("L");
    w.Frames(2);
    gm2->Startgame();
    // 290 frames are about 4.83 s, just short of the wait. The 20 frames after them bring the
    // total to 310, about 5.17 s, so the change must fall between the two checks.
    w.Frames(4 * 60 + 50);
    EXPECT_EQ(gm2->gameState, GameState::PlacingMultipliers);
    w.Frames(20);
    EXPECT_EQ(gm2->gameState, GameState::InGame);
}

TEST(GameManager, WinPaysGemsReportsThenAdvancesAndSavesOnce) {
    // A win is worth 5 gems by default, and a milestone amount replaces that base instead of
    // adding to it. Collected gems come on top: 0 and 3 give 5 + 3 = 8, while 20 and 3 give 20 + 3
    // = 23, not 28.
    struct Case {
        int milestone;
        int collected;
        int expectGems;
    } cases[] = {{0, 0, 5}, {0, 3, 8}, {20, 3, 23}};
    for (auto& c : cases) {
        FlowWorld w("win");
        GameData* gd = w.Boot(3, 1, 1);
        w.Frames(1);
        (void)Prefs().SetInt("LevelAttempts", 3);
        GameManager* gm = BuildLevel();
        w.Frames(1);
        gm->Startgame();
        w.sdk.log.Clear();
        gm->SetGemsWon(c.milestone);
        for (int i = 0; i < c.collected; ++i) gm->CollectGem();
        gm->StartWin(0.f);
        gm->StartWin(0.f);  // a second win in the same frame pays nothing more
        EXPECT_EQ(gm->gameState, GameState::Win);
        EXPECT_EQ(gd->playerDataInstance.money, 50 + c.expectGems);
        EXPECT_EQ(gd->playerDataInstance.fakeLevelNumber, 2);
        // Exact equality checks both the order and that the second StartWin reported nothing.
        EXPECT_EQ(Calls(w.sdk.log),
                  (std::vector<std::string>{"publisher.levelFinished", "analytics.designEvent"}));
        auto finished = w.sdk.log.CallsOf("publisher")[0];
        EXPECT_EQ(finished["success"], true);
        // The report names the level just won, although the stored number is already 2 here. The
        // reports must therefore take the level number and the attempt count before the advance
        // changes them; the count of 3 is sent and then goes back to 1.
        EXPECT_EQ(finished["level"], "1");
        auto design = w.sdk.log.CallsOf("analytics")[0];
        EXPECT_EQ(design["name"], "Level 1:Attempts");
        EXPECT_EQ(design["value"], 3);
        EXPECT_EQ(GameData::GetCurrentLevelAttempts(), 1);
        // Read back from disk with no frame in between, so the save must happen inside StartWin
        // itself.
        auto saved = game::LoadSave(w.SavePath());
        EXPECT_EQ(saved.Value().money, 50 + c.expectGems);
        EXPECT_EQ(saved.Value().fakeLevelNumber, 2);
    }
}

namespace {
/// The disk as a killed process leaves it: the calls before the k-th happen, none after (the
/// descriptors still open are closed, as the kernel closes them).
class DyingFileOps : public storage::PosixFileOps {
public:
    // dieAt is the number of calls that still work. With 3, calls 0, 1 and 2 reach the disk and
    // the fourth and later ones fail.
    explicit DyingFileOps(int dieAt) : dieAt_(dieAt) {}
    int calls = 0;
    // The counter also rises for refused calls. After a run it therefore holds the number of calls
    // attempted, which the loop below uses to know when it is finished.
    bool Alive() { return calls++ < dieAt_; }
    int CreateExclusive(const std::filesystem::path& p) override {
        return Alive() ? PosixFileOps::CreateExclusive(p) : Dead();
    }
    ssize_t Write(int fd, const void* d, std::size_t n) override {
        return Alive() ? PosixFileOps::Write(fd, d, n) : Dead();
    }
    int Sync(int fd) override { return Alive() ? PosixFileOps::Sync(fd) : Dead(); }
    // The descriptor is really closed even after the simulated death, otherwise each pass of the
    // loop would leak one. Only the reported result depends on Alive.
    int Close(int fd) override {
        const bool alive = Alive();
        PosixFileOps::Close(fd);
        return alive ? 0 : Dead();
    }
    int Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return Alive() ? PosixFileOps::Rename(a, b) : Dead();
    }
    int OpenFolder(const std::filesystem::path& p) override {
        return Alive() ? PosixFileOps::OpenFolder(p) : Dead();
    }
    int Remove(const std::filesystem::path& p) override { return Alive() ? PosixFileOps::Remove(p) : Dead(); }

private:
    // Follows the POSIX convention of -1 with errno set, so the code under test sees an ordinary
    // I/O error.
    static int Dead() {
        errno = EIO;
        return -1;
    }
    int dieAt_;
};
}  // namespace

// Repeats the same win with the failure one call later each time. The loop has no upper bound in
// its header; it ends at the first pass where no call was refused.
TEST(GameManager, AKillAtAnyStepOfTheWinsSaveLeavesTheOldOrTheNewProgress) {
    // Gems and the level advance are one write: never the gems without the level.
    for (int dieAt = 0;; ++dieAt) {
        FlowWorld w("kill");
        GameData* gd = w.Boot(3, 1, 1);
        w.Frames(1);
        GameManager* gm = BuildLevel();
        w.Frames(1);
        gm->Startgame();
        DyingFileOps ops(dieAt);
        GameData::fileOps = &ops;
        gd->SavePlayerData();  // takes the file ops from here on
        // The save above already used up some calls. Counting must restart here so that dieAt
        // refers to steps of the win's save alone.
        ops.calls = 0;
        gm->StartWin(0.f);
        // The ops object lives on this pass's stack, so the static pointer is cleared before it
        // goes out of scope.
        GameData::fileOps = nullptr;
        auto saved = game::LoadSave(w.SavePath());
        ASSERT_TRUE(saved.IsOk()) << "killed at call " << dieAt << ": " << saved.ErrorMessage();
        // Progress starts at 50 gems on level 1 and a plain win gives 55 on level 2. Any mix, such
        // as 55 on level 1, fails both conditions.
        const bool old = saved.Value().money == 50 && saved.Value().fakeLevelNumber == 1;
        const bool won = saved.Value().money == 55 && saved.Value().fakeLevelNumber == 2;
        EXPECT_TRUE(old || won) << "killed at call " << dieAt << ": money " << saved.Value().money
                                << ", level " << saved.Value().fakeLevelNumber;
        // No call was refused, so the win must be complete on disk. With eight calls this is first
        // true at dieAt 8, where calls 0 to 7 all pass.
        if (ops.calls <= dieAt) {
            EXPECT_TRUE(won);
            EXPECT_LE(dieAt, 8) << "one atomic write is eight calls";
            break;
        }
    }
}

TEST(GameManager, BossWinAdvancesTheThemeOthersDoNot) {
    for (LevelType t : {LevelType::NORMAL, LevelType::BOSS, LevelType::BONUS}) {
        FlowWorld w("theme");
        w.Boot(3, 1, 1);
        w.Frames(1);
        GameManager* gm = BuildLevel(GameMode::NORMAL, t);
        w.Frames(1);
        gm->StartWin(0.f);
        EXPECT_EQ(Prefs().GetInt("THEME", 0), t == LevelType::BOSS ? 1 : 0);
    }
}

// The reason comes from the state the run was in, so it has to be read before the state becomes
// Lose. The second StartLose must do nothing: one report, and attempts go from 1 to 2, not 3.
TEST(GameManager, LoseReportsTheReasonAndCountsAnAttempt) {
    for (GameState before : {GameState::InGame, GameState::Fight}) {
        FlowWorld w("lose");
        w.Boot(3, 1, 1);
        w.Frames(1);
        GameManager* gm = BuildLevel();
        w.Frames(1);
        gm->gameState = before;
        w.sdk.log.Clear();
        gm->StartLose();
        gm->StartLose();
        EXPECT_EQ(gm->gameState, GameState::Lose);
        auto calls = w.sdk.log.CallsOf("publisher");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]["success"], false);
        EXPECT_EQ(calls[0]["properties"]["Reason"],
                  before == GameState::Fight ? "Fight" : "Gate OR Obstacle");
        EXPECT_EQ(GameData::GetCurrentLevelAttempts(), 2);
    }
}

// The end screens come after the sequence's wait: 1.5 s, plus the extra delay of a win (a chest
// reached gives 1 s more). Frames run at 60 a second.
TEST(GameManager, EndScreensComeAfterTheirWait) {
    struct Case {
        const char* name;
        bool win;
        float extraDelay;
        int framesBefore;  // the screen is not yet due after these
    } cases[] = {{"win", true, 0.f, 88}, {"chest win", true, 1.f, 148}, {"lose", false, 0.f, 88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w("screens");
        w.Boot(3, 1, 1);
        w.Frames(1);
        GameManager* gm = BuildLevel();
        w.Frames(1);
        gm->Startgame();
        int wins = 0, losses = 0;
        const uint64_t owner = 0x5c5e;
        // The events are static and outlive this pass, while the lambdas hold references to its
        // local counters. The owner key lets both subscriptions be removed at the end of the pass.
        GameManager::winScreenDue.Subscribe([&] { ++wins; }, owner);
        GameManager::loseScreenDue.Subscribe([&] { ++losses; }, owner);
        if (c.win)
            gm->StartWin(c.extraDelay);
        else
            gm->StartLose();
        // A wait of 1.5 s is 90 frames, so nothing is due at 88 and the screen must have come by
        // 92. The chest win waits 2.5 s, 150 frames, and is checked at 148 and 152.
        w.Frames(c.framesBefore);
        EXPECT_EQ(wins + losses, 0);
        w.Frames(4);
        EXPECT_EQ(wins, c.win ? 1 : 0);
        EXPECT_EQ(losses, c.win ? 0 : 1);
        w.Frames(120);  // each screen comes once
        EXPECT_EQ(wins + losses, 1);
        GameManager::winScreenDue.UnsubscribeOwner(owner);
        GameManager::loseScreenDue.UnsubscribeOwner(owner);
    }
}

TEST(GameManager, ShakeIsCappedAndANonForcedRequestDuringOneIsDropped) {
    FlowWorld w("shake");
    w.Boot(3, 1, 1);
    w.Frames(1);
    GameManager* gm = BuildLevel();
    w.Frames(1);
    auto gain = [](const Ref<GameObject>& cam) {
        return cam->GetComponent<VirtualCamera>()->noiseAmplitudeGain;
    };
    gm->gameState = GameState::InGame;
    // 6.5 is above the cap, so the camera gets 4.
    gm->MakeShake(6.5f, false);
    EXPECT_TRUE(gm->IsShaking());
    EXPECT_FLOAT_EQ(gain(gm->playerCamera), 4.f);
    gm->MakeShake(2.f, false);  // dropped: a shake is running
    EXPECT_FLOAT_EQ(gain(gm->playerCamera), 4.f);
    w.Frames(12);  // 0.2 s
    EXPECT_TRUE(gm->IsShaking());
    // 26 frames, about 0.43 s, have now passed since the request. The shake must have ended and
    // put the gain back to zero.
    w.Frames(14);
    EXPECT_FALSE(gm->IsShaking());
    EXPECT_FLOAT_EQ(gain(gm->playerCamera), 0.f);
    // The state picks the camera to shake: playerCamera during InGame, fightCamera during Fight.
    gm->gameState = GameState::Fight;
    gm->MakeShake(2.f, true);
    EXPECT_FLOAT_EQ(gain(gm->fightCamera), 2.f);
    EXPECT_FLOAT_EQ(gain(gm->playerCamera), 0.f);
}
