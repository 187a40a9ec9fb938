// Saved progress: the new-player file, catalogue growth and shrinkage, level advance, and the
// choice of the next level.

#include <fstream>
#include <iterator>

#include "FlowFixture.h"
#include "game/flow/SaveFile.h"
#include "platform/core/Log.h"
#include "support/Systems.h"

using namespace tt;
using namespace tt::game;
using namespace tt::game::testing;

namespace {
// Checks that player progress survives a changed catalogue, damaged files and extreme numbers, and
// that the right level is chosen from it. Most tests boot GameData on a temporary folder with a
// given number of normal, boss and bonus levels, in that order. Tests of old or broken saves write
// the file before Boot, since loading and repair happen during start-up. Others change
// playerDataInstance in memory, call one method and then read the save back, which shows that the
// method itself wrote it.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
}  // namespace

TEST(PlayerData, FirstStartWritesTheStandardNewPlayerFile) {
    FlowWorld w("new");
    w.Boot(12, 3, 2);
    w.Frames(1);
    ASSERT_TRUE(std::filesystem::exists(w.SavePath()));
    // Compared byte for byte, so a change in format or defaults fails even if the file still
    // loads. The level counts given to Boot have to match those the fixture was made with.
    EXPECT_EQ(ReadAll(w.SavePath()), ReadAll(std::filesystem::path(TT_FIXTURES_DIR) / "save/new-player.xr"));
    const PlayerData& pd = GameData::sharedInstance->playerDataInstance;
    EXPECT_EQ(pd.money, 50);
    EXPECT_EQ(pd.fakeLevelNumber, 1);
    EXPECT_EQ(pd.playerName.value_or(""), "YOU");
}

TEST(PlayerData, GrownCatalogueAppendsNewLevelsAfterTheShuffledOrder) {
    FlowWorld w("grow");
    GameData* gd = w.Boot(8, 1, 1);
    w.Frames(1);
    gd->playerDataInstance.levelsOrder = {5, 2, 0, 1, 3, 4};
    gd->playerDataInstance.realLevelIndex = 6;
    // The saved order has six entries and the index is 6, one past its end. The lookup first
    // appends the missing levels 6 and 7, then returns entry 6, which is 6. The shuffled part
    // keeps its order.
    EXPECT_EQ(gd->playerDataInstance.GetCurrentLevel(LevelType::NORMAL), 6);
    EXPECT_EQ(gd->playerDataInstance.levelsOrder, (std::vector<int>{5, 2, 0, 1, 3, 4, 6, 7}));
    // The longer order was never saved by the test, so finding it on disk proves that the lookup
    // saved it.
    auto saved = game::LoadSave(w.SavePath());
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.Value().levelsOrder, (std::vector<int32_t>{5, 2, 0, 1, 3, 4, 6, 7}));
}

// The displayed level number rises by one whatever the type, while only the index of the won type
// moves. With three boss levels, index 2 wraps to 0; with two bonus levels, index 1 does.
TEST(PlayerData, AdvanceLevelMovesTheCounterOfItsTypeOnly) {
    struct Case {
        LevelType type;
        int normalIndex, bossIndex, bonusIndex;  // before
        int expectNormal, expectBoss, expectBonus;
    } cases[] = {
        {LevelType::NORMAL, 1, 0, 0, 2, 0, 0},
        {LevelType::BOSS, 1, 0, 0, 1, 1, 0},
        {LevelType::BOSS, 1, 2, 0, 1, 0, 0},  // last boss level wraps, no shuffle
        {LevelType::BONUS, 1, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        FlowWorld w("adv");
        GameData* gd = w.Boot(4, 3, 2);
        w.Frames(1);
        PlayerData& pd = gd->playerDataInstance;
        pd.realLevelIndex = c.normalIndex;
        pd.realBossLevelIndex = c.bossIndex;
        pd.realBonusLevelIndex = c.bonusIndex;
        pd.AdvanceLevel(c.type);
        EXPECT_EQ(pd.fakeLevelNumber, 2);
        EXPECT_EQ(pd.realLevelIndex, c.expectNormal);
        EXPECT_EQ(pd.realBossLevelIndex, c.expectBoss);
        EXPECT_EQ(pd.realBonusLevelIndex, c.expectBonus);
        EXPECT_EQ(pd.bossLevelsOrder, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(game::LoadSave(w.SavePath()).Value().fakeLevelNumber, 2);
    }
}

TEST(PlayerData, WinningTheLastNormalLevelReshufflesAndRestarts) {
    FlowWorld w("shuffle");
    GameData* gd = w.Boot(6, 1, 1);
    w.Frames(1);
    PlayerData& pd = gd->playerDataInstance;
    pd.realLevelIndex = 5;
    Random::InitState(99);
    // Predict the swaps independently: each position swaps with one drawn from the whole range.
    std::vector<int> expected{0, 1, 2, 3, 4, 5};
    Random::InitState(99);
    // Copies the shuffle draw by draw. Range excludes its upper end, so 6 gives positions 0 to 5,
    // and an entry may be swapped with itself.
    for (int i = 0; i < 6; ++i)
        std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(Random::Range(0, 6))]);
    // Random is global and the prediction used up its draws. Seeding again makes AdvanceLevel see
    // the same sequence; without it the two orders would differ.
    Random::InitState(99);
    pd.AdvanceLevel(LevelType::NORMAL);
    EXPECT_EQ(pd.realLevelIndex, 0);
    EXPECT_EQ(pd.levelsOrder, expected);
}

TEST(PlayerData, SaveFromABiggerCatalogueIsFittedToTheCurrentOne) {
    FlowWorld w("shrink");
    game::PlayerSaveRecord r;
    r.money = 70;
    r.fakeLevelNumber = 9;
    r.realLevelIndex = 7;
    r.levelsOrder = {7, 2, 9, 0, 1, 3, 4, 5, 6, 8};
    r.bossLevelsOrder = {0, 1, 2};
    r.bonusLevelsOrder = {1, 0};
    r.playerName = "ME";
    // Must be on disk before Boot, which is where the save is loaded and fitted.
    ASSERT_TRUE(game::SaveSave(w.SavePath(), r).IsOk());
    LogCapture log;
    GameData* gd = w.Boot(4, 1, 2);
    w.Frames(1);
    const PlayerData& pd = gd->playerDataInstance;
    // Cut to 7, 2, 9, 0: the two entries past the catalogue take the missing 1 and 3 in turn.
    EXPECT_EQ(pd.levelsOrder, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(pd.bossLevelsOrder, (std::vector<int>{0}));
    // The saved index 7 lies outside the four entries, so play restarts at the beginning of the
    // order. Money isn't affected by the repair.
    EXPECT_EQ(pd.realLevelIndex, 0);
    EXPECT_EQ(pd.money, 70);
    EXPECT_TRUE(log.Contains("Saved level order adjusted to the level catalogue"));
    EXPECT_EQ(game::LoadSave(w.SavePath()).Value().levelsOrder, (std::vector<int32_t>{1, 2, 3, 0}));
}

TEST(PlayerData, UnreadableSaveIsKeptAsideAndPlayStartsFresh) {
    FlowWorld w("corrupt");
    {
        // The inner scope closes the stream, so the bytes are on disk before Boot reads the file.
        std::ofstream f(w.SavePath(), std::ios::binary);
        f << "not a save file";
    }
    LogCapture log;
    GameData* gd = w.Boot(3, 1, 1);
    w.Frames(1);
    EXPECT_EQ(gd->playerDataInstance.fakeLevelNumber, 1);
    int aside = 0;
    // Matches by prefix, because only the start of the kept file's name is fixed here. The content
    // check shows it was moved aside unchanged.
    for (auto& e : std::filesystem::directory_iterator(w.dir))
        if (e.path().filename().string().rfind("player.xr.unreadable", 0) == 0) {
            ++aside;
            EXPECT_EQ(ReadAll(e.path()), "not a save file");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(log.lines().size(), 1u);
    // A valid new save has taken the place of the unreadable one.
    EXPECT_TRUE(game::LoadSave(w.SavePath()).IsOk());
}

// Multiples of ten are boss levels and the other multiples of five are bonus levels, except level
// 5, which stays normal.
TEST(LevelManager, LevelTypeFollowsTheLevelNumber) {
    struct Case {
        int level;
        LevelType type;
    } cases[] = {{1, LevelType::NORMAL},  {5, LevelType::NORMAL},  {10, LevelType::BOSS},
                 {11, LevelType::NORMAL}, {14, LevelType::NORMAL}, {15, LevelType::BONUS},
                 {16, LevelType::NORMAL}, {19, LevelType::NORMAL}, {20, LevelType::BOSS},
                 {25, LevelType::BONUS},  {30, LevelType::BOSS}};
    for (auto& c : cases) EXPECT_EQ(LevelManager::LevelTypeFor(c.level), c.type) << c.level;
}

TEST(LevelManager, NextLevelComesFromTheSavedOrderOfItsType) {
    FlowWorld w("next");
    GameData* gd = w.Boot(5, 2, 2);
    w.Frames(1);
    PlayerData& pd = gd->playerDataInstance;
    pd.levelsOrder = {3, 1, 4, 0, 2};
    pd.realLevelIndex = 2;
    // Entry 2 of the order is 4, and catalogue positions count from zero while scene names count
    // from one, hence Level5. fakeLevelNumber decides only which list is used; the position comes
    // from that list's own index.
    EXPECT_EQ(LevelManager::sharedInstance->GetNextLevelSOS()->sceneName, "Level5");
    pd.fakeLevelNumber = 10;
    pd.realBossLevelIndex = 1;
    EXPECT_EQ(LevelManager::sharedInstance->GetNextLevelSOS()->sceneName, "Boss2");
    pd.fakeLevelNumber = 15;
    EXPECT_EQ(LevelManager::sharedInstance->GetNextLevelSOS()->sceneName, "Bonus1");
}

// Level 10 calls for a boss, but the catalogue has none. The choice falls back to the normal order
// and logs one line instead of returning nothing.
TEST(LevelManager, EmptyListOfTheDueTypeFallsBackToNormalLevels) {
    FlowWorld w("fallback");
    GameData* gd = w.Boot(3, 0, 0);
    w.Frames(1);
    gd->playerDataInstance.fakeLevelNumber = 10;
    LogCapture log;
    EXPECT_EQ(LevelManager::sharedInstance->GetNextLevelSOS()->sceneName, "Level1");
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"No BOSS level in the catalogue, playing a normal level"}));
}

TEST(LevelManager, RemoveBossLevelsFromListDropsBossAndEmptyEntries) {
    GameSystems systems{test::Only()};
    auto* lm = GameObject::Create("lm")->AddComponent<LevelManager>();
    for (const char* n : {"Level1", "Boss1", "", "BOSS_2", "Level2"}) {
        // The blank name stands for a null entry, to check that the removal copes with missing
        // assets.
        if (*n == 0) {
            lm->levels.push_back(nullptr);
            continue;
        }
        auto s = std::make_shared<LevelSOS>();
        s->name = n;
        lm->levels.push_back(s);
    }
    LogCapture log;
    lm->RemoveBossLevelsFromList();
    ASSERT_EQ(lm->levels.size(), 2u);
    EXPECT_EQ(lm->levels[0]->name, "Level1");
    EXPECT_EQ(lm->levels[1]->name, "Level2");
    // Both bosses are removed at position 1, because the list closes up after each removal and the
    // next candidate slides into the same place. The match ignores case, and dropping the null
    // entry logs nothing.
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"RemoveBossLevelsFromList", "remove at 1", "remove at 1"}));
}

TEST(PlayerData, SavedNumbersSaturateInsteadOfWrapping) {
    FlowWorld w("saturate");
    GameData* gd = w.Boot(3, 1, 1);
    w.Frames(1);
    PlayerData& pd = gd->playerDataInstance;
    struct Case {
        const char* what;
        int money, add, expectMoney;
    } cases[] = {{"a win at the largest money", 2147483647, 5, 2147483647},
                 {"a purchase past zero", 10, -2147483647 - 1, 0},
                 {"an ordinary win", 50, 5, 55}};
    for (const Case& c : cases) {
        pd.money = c.money;
        pd.AddCoin(c.add);
        EXPECT_EQ(pd.money, c.expectMoney) << c.what;
        EXPECT_EQ(game::LoadSave(w.SavePath()).Value().money, c.expectMoney) << c.what;
    }
    pd.fakeLevelNumber = PlayerData::kMaxLevelNumber;
    pd.AdvanceLevel(LevelType::NORMAL);
    EXPECT_EQ(pd.fakeLevelNumber, PlayerData::kMaxLevelNumber);
    (void)Prefs().SetInt("LevelAttempts", 2147483647);
    GameData::IncrementLevelAttempts();
    // The increment starts from the largest int, where a plain + 1 would overflow. The result is
    // held to the cap of one million; at the other end, a stored -5 reads as the first attempt.
    EXPECT_EQ(GameData::GetCurrentLevelAttempts(), 1'000'000);
    (void)Prefs().SetInt("LevelAttempts", -5);
    EXPECT_EQ(GameData::GetCurrentLevelAttempts(), 1);
}

// Each bad value is pulled to the nearest limit instead of rejecting the whole save: money -7
// becomes 0 and the level number drops to one billion. The name of 1 << 20 bytes is cut to 32.
TEST(PlayerData, OutOfRangeValuesOfASaveAreClampedWithOneLineEach) {
    FlowWorld w("clamp");
    game::PlayerSaveRecord r;
    r.money = -7;
    r.fakeLevelNumber = 2147483645;
    r.bestScore = -1;
    r.levelsOrder = {0, 1, 2};
    r.bossLevelsOrder = {0};
    r.bonusLevelsOrder = {0};
    r.playerName = std::string(1 << 20, 'n');
    ASSERT_TRUE(game::SaveSave(w.SavePath(), r));
    LogCapture log;
    GameData* gd = w.Boot(3, 1, 1);
    w.Frames(1);
    const PlayerData& pd = gd->playerDataInstance;
    EXPECT_EQ(pd.money, 0);
    EXPECT_EQ(pd.fakeLevelNumber, PlayerData::kMaxLevelNumber);
    EXPECT_EQ(pd.bestScore, 0);
    EXPECT_EQ(pd.playerName->size(), PlayerData::kMaxPlayerNameBytes);
    EXPECT_TRUE(log.Contains("Saved money -7 is out of range; using 0"));
    EXPECT_TRUE(log.Contains("Saved fakeLevelNumber 2147483645 is out of range; using 1000000000"));
    EXPECT_TRUE(log.Contains("Saved playerName of 1048576 bytes cut to 32"));
    EXPECT_EQ(game::LoadSave(w.SavePath()).Value().playerName->size(), 32u)
        << "the cut name is what is saved";
}

TEST(PlayerData, ANameIsCutOnAWholeCharacter) {
    FlowWorld w("name");
    GameData* gd = w.Boot(3, 1, 1);
    w.Frames(1);
    // 31 ASCII bytes and a two-byte letter: the letter does not fit and goes whole.
    gd->playerDataInstance.SaveName(std::string(31, 'a') + "\xc3\xa9" + "zzz");
    EXPECT_EQ(*gd->playerDataInstance.playerName, std::string(31, 'a'));
}

// Only names of the exact temporary form are deleted: a leading dot, the target's name, then
// ".tmp-" and three numbers. One kept file lacks the numbers and the other lacks the dot, so a
// looser pattern would delete files that aren't leftovers of a save.
TEST(PlayerData, StaleTemporaryFilesOfAKilledSaveAreRemovedAtBoot) {
    FlowWorld w("stale");
    std::filesystem::create_directories(w.dir);
    std::ofstream(w.dir / ".player.xr.tmp-4242-0-0") << "half";
    std::ofstream(w.dir / ".prefs.json.tmp-4242-3-1") << "half";
    std::ofstream(w.dir / ".player.xr.tmp-notours") << "kept";
    std::ofstream(w.dir / "player.xr.tmp-1-2-3") << "kept";
    w.Boot(3, 1, 1);
    w.Frames(1);
    EXPECT_FALSE(std::filesystem::exists(w.dir / ".player.xr.tmp-4242-0-0"));
    EXPECT_FALSE(std::filesystem::exists(w.dir / ".prefs.json.tmp-4242-3-1"));
    EXPECT_TRUE(std::filesystem::exists(w.dir / ".player.xr.tmp-notours"));
    EXPECT_TRUE(std::filesystem::exists(w.dir / "player.xr.tmp-1-2-3"));
}
