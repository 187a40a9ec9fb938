#include "Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "LevelSolver.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveFile.h"
#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "game/ui/UIManager.h"
#include "game/units/UpgradeData.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"

namespace tt::app {

namespace {

namespace fs = std::filesystem;
using game::GameManager;
using game::GameState;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;
// A level that neither wins nor loses in ten minutes of game time counts as stuck.
constexpr int kMaxLevelFrames = 60 * 600;
// The boot scene hands over to the level within a second; a minute means no level came.
constexpr int kMaxBootFrames = 60 * 60;
// The win screen's leaderboard runs its count before the CONTINUE button shows.
constexpr int kMaxWinScreenFrames = 60 * 20;
// A player retries a lost level; the autoplay gives up after this many tries.
constexpr int kMaxTries = 3;
// More presses than any price ladder a save can afford; only a guard.
constexpr int kMaxPurchases = 1000;

double SecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

/// One app start on the data folder: the program's headless systems, the SDK stand-ins and the
/// catalogue's scenes.
class AppStart {
public:
    AppStart(const storage::PersistentFolder& folder, uint64_t seed, const fs::path& levels) {
        Random::InitState(seed);
        game::SystemsOptions options;
        options.audioConfig = AudioConfig{.headless = true};
        systems_ = std::make_unique<game::GameSystems>(options);
        auto& services = game::Services();
        services.folder = folder;
        services.prefs =
            std::make_unique<storage::PreferenceStore>(folder, [](std::string l) { Log::Info(l); });
        sdk_ = std::make_unique<services::StandInServices>(folder.Path());
        systems_->RegisterScenes({levels / "catalogue.toml", ""}, levels);
        systems_->StartRenderer();
        booted_ = systems_->engine.scenes().LoadNow("Boot");
    }
    ~AppStart() {
        systems_->engine.DestroySceneObjects();
        sdk_.reset();
        game::Services().prefs.reset();
        game::Services().folder.reset();
    }
    AppStart(const AppStart&) = delete;
    AppStart& operator=(const AppStart&) = delete;

    bool booted() const { return booted_; }
    Engine& engine() { return systems_->engine; }
    InputSystem& input() { return *systems_->input; }

private:
    std::unique_ptr<game::GameSystems> systems_;
    std::unique_ptr<services::StandInServices> sdk_;
    bool booted_ = false;
};

Button* FindButton(GameObject* under, const std::string& name) {
    if (!under) return nullptr;
    for (Button* b : under->GetComponentsInChildren<Button>(true))
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

int Money() {
    return game::GameData::sharedInstance ? game::GameData::sharedInstance->playerDataInstance.money : 0;
}

/// The upgrade panel as a player uses it: buy the cheaper of the steps whose arrow says it is
/// affordable until none is, then CONTINUE.
void ShopAndContinue() {
    game::UIManager* ui = game::UIManager::sharedInstance.get();
    if (!ui || !ui->upgradePanel) return;
    GameObject* panel = ui->upgradePanel.get();
    Button* sword = FindButton(panel, "Buy SWORD");
    Button* helmet = FindButton(panel, "Buy HELMET");
    auto shown = [](const Ref<GameObject>& arrow) { return arrow && arrow->activeSelf(); };
    for (int i = 0; i < kMaxPurchases; ++i) {
        const bool swordOk = sword && shown(ui->swordArrow);
        const bool helmetOk = helmet && shown(ui->helmetArrow);
        if (!swordOk && !helmetOk) break;
        const game::UpgradeData* shop = game::UpgradeData::sharedInstance.get();
        const bool swordFirst =
            swordOk && (!helmetOk || !shop || shop->GetCurrentSwordPrice() <= shop->GetCurrentHelmetPrice());
        const int before = Money();
        (swordFirst ? sword : helmet)->Press();
        if (Money() == before) break;  // the press bought nothing: stop rather than press forever
    }
    if (Button* cont = FindButton(panel, "Continue Upgrades")) cont->Press();
}

/// The plan's input, one step a line (a swipe, a drag), fed as the run reaches it. A swipe after
/// the first comes at its planned time when the train takes swipes then; a train still held there
/// (stronger soldiers, other random draws than in the solver's run) would drop it, so it waits
/// until the train has rested as the solver's rest rule sees it.
class PlanFeed {
public:
    explicit PlanFeed(const std::string& plan) {
        std::istringstream lines(plan);
        bool swiped = false;
        for (std::string line; std::getline(lines, line);) {
            auto parsed = InputScript::Parse(line, "plan");
            if (!parsed.IsOk() || parsed.Value().events.empty()) continue;
            const bool swipe = line.find(" swipe ") != std::string::npos;
            steps_.push_back({std::move(parsed.Value()), swipe && swiped});
            swiped = swiped || swipe;
        }
    }

    /// Before each frame: starts the next step once it is due (and, for a later swipe, once the
    /// train rests).
    void BeforeFrame(InputSystem& input) {
        const double next = Time::unscaledTime + kFrame;
        const bool playing = !input.scriptFinished();
        Rest(playing);
        if (playing || at_ >= steps_.size()) return;
        Step& step = steps_[at_];
        const double planned = step.script.events.front().time;
        // Handed over a frame early, the player feeds it at the frame the plan's script would.
        if (next + kFrame < planned) return;
        // On time when the train is free then, as in the solver's run; held, it must first rest.
        if (step.waitsForRest && !free_) late_ = true;
        if (step.waitsForRest && (!free_ || (late_ && still_ < kRestFrames))) return;
        if (late_)
            for (TimedInputEvent& e : step.script.events) e.time += std::max(0.0, next - planned);
        input.PlayScript(std::move(step.script));
        ++at_;
        still_ = 0;
        late_ = false;
    }

private:
    // The solver's rest: nothing about the train changed for this many frames.
    static constexpr int kRestFrames = 8;
    struct Step {
        InputScript script;
        bool waitsForRest = false;
    };

    void Rest(bool playing) {
        const auto* train = game::PlayerControllerTrain::sharedInstance.get();
        if (playing || !train || !GameManager::IsIn(GameState::InGame) || train->isMoving ||
            !train->moveCach.empty() || train->temporaryStopSwipes || train->IsAtSubtractor()) {
            still_ = 0;
            free_ = false;
            lastKey_.clear();
            return;
        }
        free_ = true;
        const Vec3 p = train->transform()->position();
        std::string key = std::to_string(std::lround(p.x * 4)) + "," + std::to_string(std::lround(p.z * 4)) +
                          "|" + std::to_string(train->currentArmyCount);
        still_ = key == lastKey_ ? still_ + 1 : 0;
        lastKey_ = std::move(key);
    }

    std::vector<Step> steps_;
    size_t at_ = 0;
    int still_ = 0;
    bool free_ = false;  // the train takes a swipe now
    bool late_ = false;  // the train was held at the step's planned time
    std::string lastKey_;
};

struct Play {
    AutoplayRow row;
    std::string nextScene;  // the scene the win screen's CONTINUE loads
};

/// Boots and plays the level the save names with `plan`. Stops as soon as the level scene is
/// known when it is not `plannedScene` (the caller plans it and starts again).
Play PlayLevel(const storage::PersistentFolder& folder, uint64_t seed, const fs::path& levels,
               const std::string& plannedScene, const std::string& plan) {
    Play p;
    AutoplayRow& row = p.row;
    row.result = "NoLevel";
    AppStart app(folder, seed, levels);
    if (!app.booted()) return p;
    Engine& engine = app.engine();
    PlanFeed feed(plan);
    bool known = false, shopped = false, atGate = false;
    int armyInPlay = 0;
    for (int frame = 0; frame < kMaxLevelFrames; ++frame) {
        feed.BeforeFrame(app.input());
        engine.Frame(kFrame);
        GameManager* gm = GameManager::sharedInstance.get();
        if (!gm || !gm->started()) {
            // A level file with problems boots into the screen that lists them: no level to play.
            if (frame >= kMaxBootFrames) return p;
            continue;
        }
        if (!known) {
            known = true;
            row.scene = engine.scenes().activeSceneName();
            row.type = game::ToString(gm->levelType);
            if (auto* gd = game::GameData::sharedInstance.get()) {
                row.levelNumber = gd->playerDataInstance.fakeLevelNumber;
                row.cohort = EnumNames<game::PlayerABGroup>::names[static_cast<int>(gd->myGroup)];
            }
            if (row.scene != plannedScene) {
                row.result = "Replan";
                return p;
            }
            row.result = "Timeout";
        }
        const GameState st = gm->gameState;
        if (st == GameState::Upgrading && !shopped) {
            shopped = true;
            ShopAndContinue();
        }
        if (auto* train = game::PlayerControllerTrain::sharedInstance.get(); train && st == GameState::InGame)
            armyInPlay = train->currentArmyCount;
        if (!atGate && (st == GameState::Fight || st == GameState::BonusCrates || st == GameState::Win)) {
            atGate = true;
            row.armyAtGate = armyInPlay;
        }
        if (st == GameState::Lose) {
            row.result = "Lose";
            row.frames = static_cast<int>(Time::frameCount);
            return p;
        }
        if (st == GameState::Win) {
            row.result = "Win";
            row.gems = gm->GetGemsWon();
            row.frames = static_cast<int>(Time::frameCount);
            break;
        }
    }
    if (row.result != "Win") return p;
    // The win screen to its end, then its CONTINUE, as the player leaves the level.
    game::UIManager* ui = game::UIManager::sharedInstance.get();
    for (int i = 0;
         i < kMaxWinScreenFrames && ui && !(ui->continueBtnTweener && ui->continueBtnTweener->activeSelf());
         ++i)
        engine.Frame(kFrame);
    if (ui && ui->continueBtnTweener) {
        if (auto* cont = ui->continueBtnTweener->GetComponent<Button>()) cont->Press();
        if (auto* lm = game::LevelManager::sharedInstance.get(); lm && lm->loadedLevel)
            p.nextScene = lm->loadedLevel->sceneName;
    }
    return p;
}

std::optional<int> SavedLevel(const storage::PersistentFolder& folder) {
    auto save = game::LoadSave(folder.FilePath("player.xr"), storage::Links::Refuse);
    if (!save.IsOk()) return std::nullopt;
    return save.Value().fakeLevelNumber;
}

}  // namespace

std::string AutoplayHeader() {
    char line[160];
    std::snprintf(line, sizeof line, "%6s  %-12s %-7s %-16s %-8s %6s %6s %7s %8s %8s", "level", "scene",
                  "type", "cohort", "result", "army", "gems", "frames", "plan s", "play s");
    return line;
}

std::string AutoplayLine(const AutoplayRow& r) {
    char line[200];
    const std::string army = r.armyAtGate >= 0 ? std::to_string(r.armyAtGate) : "-";
    const std::string scene = r.scene.empty() ? "-" : r.scene;
    std::snprintf(line, sizeof line, "%6d  %-12s %-7s %-16s %-8s %6s %6d %7d %8.2f %8.2f %6d", r.levelNumber,
                  scene.c_str(), r.type.empty() ? "-" : r.type.c_str(),
                  r.cohort.empty() ? "-" : r.cohort.c_str(), r.result.c_str(), army.c_str(), r.gems, r.frames,
                  r.planSeconds, r.playSeconds, r.tries);
    return line;
}

int RunAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    const auto start = Clock::now();
    auto resolved = storage::PersistentFolder::Resolve(options.dataDir);
    if (!resolved.IsOk()) {
        err << "trooptrain: no data folder: " << resolved.ErrorMessage() << "\n";
        return 1;
    }
    const storage::PersistentFolder folder = resolved.Value();
    if (auto st = folder.Ensure(); !st.IsOk()) {
        err << "trooptrain: " << st.ErrorMessage() << "\n";
        return 1;
    }
    out << AutoplayHeader() << "\n";
    std::map<std::string, std::string> plans;  // scene -> input script
    std::string scene;                         // the scene the next app start is expected to open
    int won = 0;
    bool failed = false;
    for (int n = 0; n < options.levels && !failed; ++n) {
        double planSeconds = 0;
        Play play;
        double playSeconds = 0;
        int tries = 0;
        bool replanned = false;
        while (true) {
            if (!scene.empty() && !plans.contains(scene)) {
                const auto t0 = Clock::now();
                SolveOptions solve;
                solve.seed = options.seed;
                const SolveResult r = SolveLevel(options.levelsFolder / (scene + ".toml"), solve);
                if (!r.error.empty()) err << r.error << (r.error.back() == '\n' ? "" : "\n");
                if (!r.won)
                    err << "trooptrain: the solver found no win on " << scene << "; playing its best try\n";
                plans[scene] = r.script;
                planSeconds += SecondsSince(t0);
            }
            const auto t0 = Clock::now();
            play = PlayLevel(folder, options.seed, options.levelsFolder, scene, plans[scene]);
            playSeconds += SecondsSince(t0);
            // The first start of a run learns which level the save holds; it is planned, then played.
            if (play.row.result == "Replan" && !replanned) {
                replanned = true;
                scene = play.row.scene;
                continue;
            }
            if (play.row.result == "Replan") break;
            // A lost level is played again, as a player retries it; the game counts the attempts.
            if (++tries < kMaxTries && play.row.result == "Lose") continue;
            break;
        }
        AutoplayRow& row = play.row;
        row.planSeconds = planSeconds;
        row.playSeconds = playSeconds;
        row.tries = tries;
        if (row.result == "Win") {
            const std::optional<int> saved = SavedLevel(folder);
            if (!saved || *saved <= row.levelNumber) {
                row.result = "Unsaved";
                err << "trooptrain: level " << row.levelNumber << " was won but "
                    << folder.FilePath("player.xr").string()
                    << " did not advance (the progress cannot be saved)\n";
            }
        }
        out << AutoplayLine(row) << "\n" << std::flush;
        if (row.result == "Win") {
            ++won;
            scene = play.nextScene;
        } else {
            failed = true;
        }
    }
    char total[120];
    std::snprintf(total, sizeof total, "levels: %d, won: %d, wall time: %.2f s", options.levels, won,
                  SecondsSince(start));
    out << total << "\n";
    return won == options.levels ? 0 : 1;
}

}  // namespace tt::app
