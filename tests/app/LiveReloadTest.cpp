// Live reload of the level in play: the decision poll by poll, and the reload and the problems
// overlay in a headless world of the program's systems.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "LiveReload.h"
#include "game/flow/GameManager.h"
#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Random.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/GameProgram.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using tt::app::FileStamp;
using tt::app::LevelFileWatch;
using Action = LevelFileWatch::Action;

// The stamps are made up and handed to Poll directly, so neither real files nor time play a part.
// A change is acted on at the second poll in a row that sees the same new stamp.
TEST(LevelFileWatch, ActsOnceOnEachSettledChange) {
    LevelFileWatch watch;
    const FileStamp loaded{true, 100, 500};
    const FileStamp edited{true, 200, 520};
    const FileStamp sameTimeOtherSize{true, 200, 530};
    const FileStamp gone{};
    // The stamp given here is the starting point: the first step repeats it and so counts as no
    // change.
    watch.Follow("Level.toml", loaded);
    struct Step {
        const char* what;
        FileStamp stamp;
        const char* problems;  // what the check finds
        Action expected;
    };
    // The steps share one watch, so their order matters. "edited" is first seen in the second
    // step, acted on in the third and ignored in the fourth. The last two steps return to the very
    // first stamp, which still counts as a change because the file was seen missing in between.
    const Step steps[] = {
        {"unchanged", loaded, "", Action::None},
        {"changed: may still be written", edited, "", Action::None},
        {"settled: good file", edited, "", Action::Reload},
        {"no change after the reload", edited, "", Action::None},
        {"size alone changed", sameTimeOtherSize, "x:1: bad\n", Action::None},
        {"settled: broken file", sameTimeOtherSize, "x:1: bad\n", Action::ShowProblems},
        {"the broken file is reported once", sameTimeOtherSize, "x:1: bad\n", Action::None},
        {"removed", gone, "x:1: gone\n", Action::None},
        {"settled: removed", gone, "x:1: gone\n", Action::ShowProblems},
        {"back as it was loaded", loaded, "", Action::None},
        {"settled: good again", loaded, "", Action::Reload},
    };
    // Counts the calls of the check below. The four "settled" steps make one each; a first
    // sighting or an unchanged stamp must not read the file at all.
    int checks = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Poll gets the check as a callback and decides itself whether to run it. An empty string
        // means the file is good and leads to Reload; any other text leads to ShowProblems.
        const LevelFileWatch::Decision d = watch.Poll(s.stamp, [&](const fs::path& file) {
            ++checks;
            EXPECT_EQ(file, fs::path("Level.toml"));
            return std::string(s.problems);
        });
        EXPECT_EQ(d.action, s.expected);
        EXPECT_EQ(d.problems, s.expected == Action::ShowProblems ? s.problems : "");
    }
    EXPECT_EQ(checks, 4);  // only settled changes are read

    // An empty path means no file is followed. Two polls are needed to show it, since a followed
    // file would also answer None to the first sight of a new stamp and act only on the second.
    LevelFileWatch none;
    none.Follow({}, {});
    EXPECT_EQ(none.Poll(edited, [](const fs::path&) { return std::string(); }).action, Action::None);
    EXPECT_EQ(none.Poll(edited, [](const fs::path&) { return std::string(); }).action, Action::None);
}

TEST(FileStamp, SeesSizeAndPresence) {
    tt::test::TempFolder dir("tt-stamp");
    const fs::path file = dir / "a.toml";
    EXPECT_FALSE(tt::app::StampOf(file).exists);
    // The unnamed stream closes at the end of the statement, so the three bytes are on disk before
    // the stamp is taken.
    std::ofstream(file) << "abc";
    const FileStamp a = tt::app::StampOf(file);
    EXPECT_TRUE(a.exists);
    EXPECT_EQ(a.size, 3u);
    // One more byte makes the size 4 instead of 3, so the stamps differ even if both writes fall
    // within one tick of the file clock.
    std::ofstream(file, std::ios::app) << "d";
    EXPECT_FALSE(tt::app::StampOf(file) == a);
    EXPECT_FALSE(tt::app::StampOf(dir.Path()).exists);  // a folder is no level file
}

namespace {

/// The program's headless systems on a private levels folder holding one level.
class LiveReloadWorld : public ::testing::Test {
protected:
    // The order matters: the level files and the shared services are in place before the scenes
    // are registered and Boot is loaded. If an ASSERT fails here, GoogleTest skips the test body
    // but still calls TearDown.
    void SetUp() override {
        fs::create_directories(dir / "levels");
        fs::create_directories(dir / "data");
        // Kept in memory so that a test can break the private copy and later put the exact text
        // back.
        original = tt::test::ReadText(fs::path(TT_SOURCE_DIR) / "content" / "levels" / "Level1.toml");
        ASSERT_FALSE(original.empty());
        std::ofstream(level) << original;
        std::ofstream(dir / "levels" / "catalogue.toml") << "normal = [\"Level1\"]\n";
        tt::Random::InitState(1);
        systems = std::make_unique<tt::game::GameSystems>();
        auto& services = tt::game::Services();
        // The preference store is built from this folder, so the folder has to be set first.
        services.folder = tt::storage::PersistentFolder(dir / "data");
        services.prefs = std::make_unique<tt::storage::PreferenceStore>(*services.folder);
        sdk = std::make_unique<tt::services::StandInServices>(dir / "data");
        systems->RegisterScenes({dir / "levels" / "catalogue.toml", "Level1"}, dir / "levels");
        systems->StartRenderer();
        ASSERT_TRUE(systems->engine.scenes().LoadNow("Boot"));
        // The reloader reads the fixture's clock, not the real one, so its polls depend only on
        // how many frames a test runs.
        live = std::make_shared<tt::app::LiveReload>(dir / "levels", [this] { return clock; });
        tt::app::LiveReload::Install(systems->engine, live);
        // Two seconds of play take the flow from Boot into the level; the manager checked next
        // exists only once a level is running.
        Frames(120);
        ASSERT_TRUE(tt::game::GameManager::sharedInstance);
    }
    // Taken down from the users to what they use: the scene objects go while the services still
    // exist, the preferences before the folder they were built from, and the engine last.
    void TearDown() override {
        live.reset();
        systems->engine.DestroySceneObjects();
        sdk.reset();
        tt::game::Services().prefs.reset();
        tt::game::Services().folder.reset();
        systems.reset();
    }
    // The clock moves before the frame runs, so the reloader sees the new time within that frame.
    // Sixty frames make one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock += 1.0 / 60.0;
            systems->engine.Frame(1.f / 60.f);
        }
    }
    // The overlay may not exist yet, so a null one counts as not shown.
    bool OverlayShown() const { return live->overlay() && live->overlay()->activeSelf(); }
    std::string OverlayText() const {
        std::string all;
        if (live->overlay())
            for (tt::Text* t : live->overlay()->GetComponentsInChildren<tt::Text>(true))
                all += t->text + "\n";
        return all;
    }

    // Declared first because the path below is built from it; members are destroyed in reverse
    // order, so the folder also outlives everything that uses it.
    tt::test::TempFolder dir{"tt-live-reload"};
    fs::path level = dir / "levels" / "Level1.toml";
    std::string original;
    double clock = 0;
    std::unique_ptr<tt::game::GameSystems> systems;
    std::unique_ptr<tt::services::StandInServices> sdk;
    std::shared_ptr<tt::app::LiveReload> live;
};

}  // namespace

TEST_F(LiveReloadWorld, AGoodEditReloadsABrokenOneKeepsTheLevelAndShowsWhy) {
    // The reference turns false once its manager is destroyed, which tells a replaced scene from
    // one that kept running.
    tt::Ref<tt::game::GameManager> first = tt::game::GameManager::sharedInstance;
    Frames(60);
    EXPECT_TRUE(first) << "an untouched file reloads nothing";

    // A comment changes the file's size but not its meaning, so the level stays valid and must
    // reload.
    std::ofstream(level, std::ios::app) << "# a designer's note\n";
    // One second has to cover both polls: the one that notices the change and the one that finds
    // it settled.
    Frames(60);
    EXPECT_FALSE(first) << "the edited level was not reloaded";
    tt::Ref<tt::game::GameManager> second = tt::game::GameManager::sharedInstance;
    ASSERT_TRUE(second);
    EXPECT_EQ(systems->engine.scenes().activeSceneName(), "Level1");
    EXPECT_FALSE(OverlayShown());

    std::ofstream(level, std::ios::trunc) << "bogus = 3\n" << original;
    Frames(60);
    EXPECT_TRUE(second) << "a broken file must keep the running level";
    ASSERT_TRUE(OverlayShown());
    EXPECT_NE(OverlayText().find("Level1.toml has problems"), std::string::npos) << OverlayText();
    EXPECT_NE(OverlayText().find("line 1: unknown key \"bogus\""), std::string::npos) << OverlayText();

    // The level in play was loaded from the same content, but the file has changed since the
    // broken version, so it reloads and the overlay goes away.
    std::ofstream(level, std::ios::trunc) << original;
    Frames(60);
    EXPECT_FALSE(second) << "the fixed file was not reloaded";
    EXPECT_TRUE(tt::game::GameManager::sharedInstance);
    EXPECT_FALSE(OverlayShown());
}
