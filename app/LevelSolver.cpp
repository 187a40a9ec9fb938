#include "LevelSolver.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <system_error>
#include <tuple>

#include "game/content/EnemyArmy.h"
#include "game/content/LevelFile.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/crowd/TileController.h"
#include "game/elements/MultiplierTrigger.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/root/GameSystems.h"
#include "game/shared/Services.h"
#include "platform/core/Assert.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/services/Services.h"
#include "platform/storage/PersistentFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace tt::app {

namespace {

namespace fs = std::filesystem;
using game::GameState;

// The swipes of the shipped scripts, on the design-sized screen.
constexpr std::array<const char*, 4> kSwipeLines = {"270 300 270 600", "270 600 270 300", "150 480 420 480",
                                                    "420 480 150 480"};
constexpr std::array<const char*, 4> kDirectionNames = {"up", "down", "right", "left"};
constexpr double kFirstSwipeAt = 1.0;
constexpr double kSwipeDuration = 0.2;
// On a placement level a tap starts the level, then each gate is dragged onto its tile: pressed,
// moved there over kDragFrames frames, released two frames after it arrived.
constexpr const char* kStartTap = "270 300";
constexpr double kFirstDragAt = 1.5;
constexpr double kDragEvery = 0.5;
constexpr int kDragFrames = 15;
// A swipe comes this long after the train came to rest, so a script still plays the same when
// the level starts a few frames later than it did for the solver (a test world without the boot
// scene).
constexpr double kSwipeSlack = 0.25;
// The train counts as resting once nothing about it changed for this many frames.
constexpr int kRestFrames = 8;
constexpr int kMaxSlideFrames = 60 * 12;
constexpr int kMaxFightFrames = 60 * 40;

struct Swipe {
    double at = 0;
    int direction = 0;
};

/// One gate dragged from where it waits onto a placement tile, in screen pixels.
struct Drag {
    Vec2 from, to;
    std::string what;  // for the script's comment: "+8 to column 4, row 7"
};

struct Plan {
    std::vector<Drag> drags;
    std::vector<Swipe> swipes;
};

double DragAt(size_t i) {
    return kFirstDragAt + kDragEvery * static_cast<double>(i);
}

/// When the last input of the placements has been given (0: none).
double DragsEnd(const Plan& plan) {
    return plan.drags.empty() ? 0 : DragAt(plan.drags.size() - 1) + (kDragFrames + 2) / 60.0;
}

std::string ScriptText(const std::string& level, const Plan& plan) {
    std::ostringstream s;
    s << "# " << level << ":";
    for (const Drag& d : plan.drags) s << " " << d.what << ";";
    for (const Swipe& w : plan.swipes) s << " " << kDirectionNames[static_cast<size_t>(w.direction)];
    s << " (found by tools solve)\n";
    char line[128];
    auto point = [&](double at, const char* verb, Vec2 p) {
        std::snprintf(line, sizeof line, "%.4f %s %.1f %.1f\n", at, verb, p.x, p.y);
        s << line;
    };
    if (!plan.drags.empty()) s << "1.0000 tap " << kStartTap << "\n";
    for (size_t i = 0; i < plan.drags.size(); ++i) {
        const Drag& d = plan.drags[i];
        const double at = DragAt(i);
        point(at, "down", d.from);
        for (int f = 1; f <= kDragFrames; ++f)
            point(at + f / 60.0, "move", d.from + (d.to - d.from) * (static_cast<float>(f) / kDragFrames));
        point(at + (kDragFrames + 2) / 60.0, "up", d.to);
    }
    for (const Swipe& w : plan.swipes) {
        std::snprintf(line, sizeof line, "%.4f swipe %s %.1f\n", w.at,
                      kSwipeLines[static_cast<size_t>(w.direction)], kSwipeDuration);
        s << line;
    }
    return s.str();
}

enum class Ending { Resting, Lost, Won, LostFight, Stuck };

struct RunResult {
    Ending ending = Ending::Stuck;
    double restTime = 0;  // when the train came to rest after the last swipe
    int army = 0;         // at rest, or at the final gate
    bool atFinalGate = false;
    std::string key;  // head tile, army and the gates' remaining uses
};

/// Where scratch folders go: TMPDIR when set, else a memory-backed folder when the system has one
/// (every run saves, and syncing throw-away saves to a disk takes most of a search's time), else
/// the system's temporary folder.
fs::path ScratchRoot() {
    std::error_code ec;
    if (const char* dir = std::getenv("TMPDIR"); dir && *dir) return fs::temp_directory_path(ec);
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path(ec);
}

/// A private data folder per search, emptied before each run: every run starts from a new save.
class Scratch {
public:
    Scratch() {
        std::string pattern = (ScratchRoot() / "trooptrain-solve-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& Fresh() {
        std::error_code ec;
        fs::remove_all(path_ / "data", ec);
        fs::create_directories(path_ / "data", ec);
        data_ = path_ / "data";
        return data_;
    }
    bool ok() const { return !path_.empty(); }
    fs::path LevelsFolder() const { return path_ / "levels"; }

private:
    fs::path path_, data_;
};

std::string StateKey(const game::PlayerControllerTrain& train) {
    const Vec3 p = train.transform()->position();
    std::ostringstream k;
    k << std::lround(p.x * 4) << ',' << std::lround(p.z * 4) << '|' << train.currentArmyCount << '|';
    // Where a gate stands matters on a placement level: the same tile and army can lead on
    // differently.
    for (const game::MultiplierTrigger* gate : FindObjectsOfType<game::MultiplierTrigger>()) {
        const Vec3 g = gate->transform()->position();
        k << gate->amountOfUsages << '@' << std::lround(g.x * 4) << ',' << std::lround(g.z * 4) << ';';
    }
    return k.str();
}

/// What a placement level offers to drag, seen on the screen when the first drag would begin.
struct PlacementView {
    struct Thing {
        Vec3 world;
        Vec2 screen;
        std::string label;
    };
    std::vector<Thing> gates, tiles;
};

std::string GateLabel(const game::MultiplierTrigger& gate) {
    using game::MultiplierType;
    const char* sign = gate.myType == MultiplierType::ADD        ? "+"
                       : gate.myType == MultiplierType::SUBTRACT ? "-"
                       : gate.myType == MultiplierType::MULTIPLY ? "x"
                                                                 : "/";
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(gate.myValue));
    return sign + std::string(value);
}

void LookAtPlacements(PlacementView& view, const game::LevelDesc& desc) {
    Camera* cam = Camera::main();
    if (!cam) return;
    auto screen = [&](Vec3 p) {
        const Vec3 s = cam->WorldToScreenPoint(p);
        return Vec2(s.x, s.y);
    };
    auto byPlace = [](const PlacementView::Thing& a, const PlacementView::Thing& b) {
        return std::tie(a.world.z, a.world.x) < std::tie(b.world.z, b.world.x);
    };
    float dragHeight = 0;
    for (const game::MultiplierTrigger* gate : FindObjectsOfType<game::MultiplierTrigger>()) {
        if (!gate->isCanBePlaced) continue;
        const Vec3 p = gate->transform()->position();
        dragHeight = p.y;
        view.gates.push_back({p, screen(p), GateLabel(*gate)});
    }
    for (const game::TileController* tile : FindObjectsOfType<game::TileController>()) {
        if (!tile->isCanBePlacement) continue;
        const Vec3 p = tile->transform()->position();
        // A dragged gate keeps its height: aim at the tile's centre at that height.
        std::string label;
        for (const game::Placement& at : desc.placements)
            if (math::Distance(desc.CellPosition(at.col, at.row) * Vec3(1, 0, 1), p * Vec3(1, 0, 1)) < 0.05f)
                label = "column " + std::to_string(at.col + 1) + ", row " + std::to_string(at.row + 1);
        view.tiles.push_back({p, screen(Vec3(p.x, dragHeight, p.z)), label});
    }
    std::sort(view.gates.begin(), view.gates.end(), byPlace);
    std::sort(view.tiles.begin(), view.tiles.end(), byPlace);
}

/// Plays `level` from the program's boot with `plan` and stops once the train rests after the
/// last input, or at the fight's result. With `view`, it stops when the first drag would begin and
/// fills it in instead.
RunResult Play(const fs::path& levelFile, const fs::path& catalogue, const Plan& plan, uint64_t seed,
               Scratch& scratch, PlacementView* view = nullptr) {
    RunResult r;
    const fs::path& data = scratch.Fresh();
    Random::InitState(seed);
    game::GameSystems systems;
    auto& services = game::Services();
    services.folder = storage::PersistentFolder(data);
    services.prefs = std::make_unique<storage::PreferenceStore>(storage::PersistentFolder(data));
    {
        services::StandInServices sdk(data);
        const std::string level = levelFile.stem().string();
        const std::string text = view ? std::string("1.0 tap ") + kStartTap + "\n" : ScriptText(level, plan);
        auto script = InputScript::Parse(text, "solver");
        TT_ASSERT(script.IsOk(), "the solver writes scripts the parser reads");
        systems.input->PlayScript(std::move(script.Value()));
        systems.RegisterScenes({catalogue, level}, levelFile.parent_path());
        systems.StartRenderer();
        Engine& engine = systems.engine;
        const double lastSwipeEnd =
            plan.swipes.empty() ? DragsEnd(plan) : plan.swipes.back().at + kSwipeDuration + 2.0 / 60.0;
        const game::LevelRead read = game::ReadLevelFile(levelFile);
        const Vec3 finalGate = [&] {
            for (const game::Placement& p : read.desc.placements)
                if (read.desc.entries[p.entry].kind == "final") return read.desc.CellPosition(p.col, p.row);
            return Vec3(1e9f);
        }();
        if (engine.scenes().LoadNow("Boot")) {
            std::string lastKey;
            int same = 0;
            int fightFrames = 0;
            for (int frame = 0; frame < 60 * 600; ++frame) {
                engine.Frame(1.f / 60.f);
                auto* gm = game::GameManager::sharedInstance.get();
                auto* train = game::PlayerControllerTrain::sharedInstance.get();
                if (!gm || !train) continue;
                if (view && Time::unscaledTime >= kFirstDragAt) {
                    LookAtPlacements(*view, read.desc);
                    break;
                }
                if (gm->gameState == GameState::Win || gm->gameState == GameState::Lose) {
                    if (!r.atFinalGate) r.army = train->currentArmyCount;
                    r.ending = gm->gameState == GameState::Win ? Ending::Won
                               : r.atFinalGate                 ? Ending::LostFight
                                                               : Ending::Lost;
                    break;
                }
                if (!r.atFinalGate &&
                    (math::Distance(train->transform()->position(), finalGate) < 0.05f ||
                     gm->gameState == GameState::Fight || gm->gameState == GameState::BonusCrates)) {
                    r.atFinalGate = true;
                    r.army = train->currentArmyCount;
                }
                if (r.atFinalGate) {
                    if (++fightFrames > kMaxFightFrames) break;
                    continue;
                }
                if (Time::unscaledTime < lastSwipeEnd) continue;
                std::string key = StateKey(*train);
                // A train held by a wall or a subtracting gate takes no swipe yet.
                const bool still = !train->isMoving && train->moveCach.empty() &&
                                   !train->temporaryStopSwipes && !train->IsAtSubtractor() &&
                                   gm->gameState == GameState::InGame && key == lastKey;
                same = still ? same + 1 : 0;
                lastKey = std::move(key);
                if (same >= kRestFrames) {
                    r.ending = Ending::Resting;
                    r.restTime = Time::unscaledTime;
                    r.army = train->currentArmyCount;
                    r.key = lastKey;
                    break;
                }
                if (Time::unscaledTime > lastSwipeEnd + kMaxSlideFrames / 60.0) break;
            }
        }
        engine.DestroySceneObjects();
    }
    services.prefs.reset();
    services.folder.reset();
    return r;
}

struct Node {
    Plan plan;
    double restTime = 0;
    int firstDirection = -1;
};

/// Every way to fill the placement tiles with distinct gates: each tile takes one gate, in every
/// order (the game waits until no tile is free, so no tile may stay empty).
std::vector<std::vector<Drag>> PlacementChoices(const PlacementView& view) {
    std::vector<std::vector<Drag>> out;
    const size_t tiles = view.tiles.size();
    if (tiles == 0 || view.gates.size() < tiles) return out;
    std::vector<size_t> pick;
    std::vector<bool> used(view.gates.size(), false);
    auto fill = [&](auto&& self) -> void {
        if (pick.size() == tiles) {
            std::vector<Drag> drags;
            for (size_t t = 0; t < tiles; ++t) {
                const auto& gate = view.gates[pick[t]];
                drags.push_back(
                    {gate.screen, view.tiles[t].screen, gate.label + " to " + view.tiles[t].label});
            }
            out.push_back(std::move(drags));
            return;
        }
        for (size_t g = 0; g < view.gates.size(); ++g) {
            if (used[g]) continue;
            used[g] = true;
            pick.push_back(g);
            self(self);
            pick.pop_back();
            used[g] = false;
        }
    };
    fill(fill);
    return out;
}

struct EnemyFigures {
    int troops = 0;
    bool giant = false;
};

EnemyFigures ReadEnemy(const fs::path& levelFile, std::string& error) {
    EnemyFigures e;
    game::GameSystems systems(game::SystemsOptions::None());
    game::LevelRead read = game::ReadLevelFile(levelFile);
    if (!read.ok()) {
        error = read.Format(levelFile.string());
        return e;
    }
    const game::EnemyArmy defaults;
    e.troops = defaults.troops;
    e.giant = defaults.giant;
    if (const auto* army = read.desc.Manager("enemyarmy"))
        for (const game::FieldSetting& f : *army) {
            if (const auto* n = std::get_if<int64_t>(&f.value.value); n && f.name == "troops")
                e.troops = static_cast<int>(*n);
            if (const auto* b = std::get_if<bool>(&f.value.value); b && f.name == "giant") e.giant = *b;
        }
    // Enemies and giants standing on the map join the arena's army.
    for (const game::Placement& p : read.desc.placements) {
        const std::string& kind = read.desc.entries[p.entry].kind;
        e.troops += kind == "enemy";
        e.giant = e.giant || kind == "giant";
    }
    return e;
}

/// The level text with the train's starting troops set to `troops`.
std::string WithInitialTroops(const std::string& text, int troops) {
    std::istringstream in(text);
    std::ostringstream out;
    const std::string setting = "initialTroopsCount = " + std::to_string(troops);
    bool inTrain = false, done = false;
    for (std::string line; std::getline(in, line);) {
        const bool header = !line.empty() && line[0] == '[';
        if (header && inTrain && !done) {
            out << setting << "\n";
            done = true;
        }
        if (header) inTrain = line.rfind("[train]", 0) == 0;
        if (inTrain && line.rfind("initialTroopsCount", 0) == 0) {
            out << setting << "\n";
            done = true;
            continue;
        }
        out << line << "\n";
    }
    if (!done) out << (inTrain ? "" : "\n[train]\n") << setting << "\n";
    return out.str();
}

bool PlacementMode(const fs::path& levelFile) {
    game::GameSystems systems(game::SystemsOptions::None());
    return game::ReadLevelFile(levelFile).desc.mode == game::GameMode::MULTIPLIER_PLACEMENT;
}

int InitialTroops(const fs::path& levelFile) {
    game::GameSystems systems(game::SystemsOptions::None());
    game::LevelRead read = game::ReadLevelFile(levelFile);
    if (const auto* train = read.desc.Manager("train"))
        for (const game::FieldSetting& f : *train)
            if (const auto* n = std::get_if<int64_t>(&f.value.value); n && f.name == "initialTroopsCount")
                return static_cast<int>(*n);
    return game::PlayerControllerTrain().initialTroopsCount;
}

/// The smallest army at the final gate that still wins along `plan`: the same run from fewer
/// starting troops, found by bisection.
void MeasureNeed(const fs::path& levelFile, const Plan& plan, uint64_t seed, Scratch& scratch,
                 SolveResult& result) {
    std::ifstream in(levelFile);
    std::stringstream text;
    text << in.rdbuf();
    const fs::path copy = scratch.LevelsFolder() / levelFile.filename();
    std::error_code ec;
    fs::create_directories(scratch.LevelsFolder(), ec);
    const fs::path catalogue = levelFile.parent_path() / "catalogue.toml";
    int lo = 1, hi = InitialTroops(levelFile);
    result.neededArmy = result.army;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        std::ofstream(copy, std::ios::trunc) << WithInitialTroops(text.str(), mid);
        const RunResult run = Play(copy, catalogue, plan, seed, scratch);
        if (run.ending == Ending::Won) {
            hi = mid;
            result.neededArmy = run.army;
        } else {
            lo = mid + 1;
            result.largestLoss = std::max(result.largestLoss, run.army);
        }
    }
    // Winning from a single starting soldier bounds the need from above only.
    result.needAtMost = hi == 1;
}

}  // namespace

SolveResult SolveLevel(const fs::path& levelFile, const SolveOptions& options) {
    SolveResult result;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const EnemyFigures enemy = ReadEnemy(levelFile, result.error);
    if (!result.error.empty()) return result;
    result.enemyTroops = enemy.troops;
    result.enemyGiant = enemy.giant;
    Scratch scratch;
    if (!scratch.ok()) {
        result.error = "cannot make a scratch folder in " + ScratchRoot().string();
        return result;
    }

    const std::string level = levelFile.stem().string();
    const fs::path catalogue = levelFile.parent_path() / "catalogue.toml";
    std::map<std::string, bool> seen;
    std::array<bool, 4> firstWins{};
    std::deque<Node> frontier;
    // The time cap counts processor time: a machine busy with other work makes the search slower
    // by the clock, never shorter.
    const std::clock_t cpuStart = std::clock();
    auto cpuSeconds = [&] { return static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC; };
    auto budgetLeft = [&] { return result.runs < options.maxRuns && cpuSeconds() < options.maxSeconds; };
    bool bestWon = false;
    Plan best;
    // Scores a run that got past resting: a reached final gate, won or lost.
    auto score = [&](const Node& node, const RunResult& run) {
        if (!run.atFinalGate) return;
        const bool won = run.ending == Ending::Won;
        if (won) {
            if (node.firstDirection >= 0) firstWins[static_cast<size_t>(node.firstDirection)] = true;
        } else {
            result.largestLoss = std::max(result.largestLoss, run.army);
        }
        const bool better =
            !result.reached || (won && !bestWon) ||
            (won == bestWon && (run.army > result.army ||
                                (run.army == result.army && node.plan.swipes.size() < best.swipes.size())));
        if (better) {
            result.reached = true;
            bestWon = won;
            result.army = run.army;
            best = node.plan;
        }
    };

    if (PlacementMode(levelFile)) {
        // The placements come first: each way of filling the tiles is a starting point of its own,
        // resting once the level has begun.
        PlacementView view;
        Play(levelFile, catalogue, {}, options.seed, scratch, &view);
        ++result.runs;
        for (std::vector<Drag>& drags : PlacementChoices(view)) {
            if (!budgetLeft()) break;
            Node root{{std::move(drags), {}}, 0, -1};
            const RunResult run = Play(levelFile, catalogue, root.plan, options.seed, scratch);
            ++result.runs;
            if (run.ending == Ending::Resting && seen.emplace(run.key, true).second) {
                root.restTime = run.restTime;
                frontier.push_back(std::move(root));
            }
            score(root, run);
        }
        result.placements = static_cast<int>(view.tiles.size());
    } else {
        frontier.push_back(Node{{}, kFirstSwipeAt - kSwipeSlack, -1});
    }
    while (!frontier.empty() && budgetLeft()) {
        Node node = std::move(frontier.front());
        frontier.pop_front();
        if (static_cast<int>(node.plan.swipes.size()) >= options.maxSwipes) continue;
        for (int d = 0; d < 4 && budgetLeft(); ++d) {
            // A resting train already lies against the end of its last slide.
            if (!node.plan.swipes.empty() && node.plan.swipes.back().direction == d) continue;
            Node child{node.plan, 0, node.firstDirection < 0 ? d : node.firstDirection};
            child.plan.swipes.push_back({std::ceil((node.restTime + kSwipeSlack) * 60.0) / 60.0, d});
            const RunResult run = Play(levelFile, catalogue, child.plan, options.seed, scratch);
            ++result.runs;
            if (run.ending == Ending::Resting) {
                if (seen.emplace(run.key, true).second) {
                    child.restTime = run.restTime;
                    frontier.push_back(std::move(child));
                }
                continue;
            }
            score(child, run);
        }
    }
    result.won = bestWon;
    result.swipes = static_cast<int>(best.swipes.size());
    result.winningFirstSwipes = static_cast<int>(std::count(firstWins.begin(), firstWins.end(), true));
    if (result.reached) result.script = ScriptText(level, best);
    if (result.won && options.measureNeed) MeasureNeed(levelFile, best, options.seed, scratch, result);
    result.seconds = elapsed();
    return result;
}

int RunSolve(const fs::path& levelFile, const std::optional<std::string>& scriptOut,
             const SolveOptions& options, std::ostream& out, std::ostream& err) {
    if (scriptOut && fs::exists(fs::symlink_status(*scriptOut))) {
        err << "trooptrain: " << *scriptOut << ": already exists; the solver will not overwrite it\n";
        return 2;
    }
    if (!fs::is_regular_file(levelFile)) {
        err << "trooptrain: " << levelFile.string() << ": no such level file\n";
        return 2;
    }
    const SolveResult r = SolveLevel(levelFile, options);
    if (!r.error.empty()) {
        err << r.error;
        if (r.error.back() != '\n') err << "\n";
        return 2;
    }
    out << "level: " << levelFile.stem().string() << "\n";
    out << "army at the final gate: " << (r.reached ? std::to_string(r.army) : "never reached") << "\n";
    out << "enemy: " << r.enemyTroops << " troops" << (r.enemyGiant ? " and a giant" : "") << "\n";
    out << "wins: " << (r.won ? "yes" : "no") << "\n";
    if (r.placements > 0) out << "gates placed: " << r.placements << "\n";
    out << "swipes: " << r.swipes << "\n";
    out << "runs: " << r.runs << "\n";
    out << "search time: " << std::fixed << std::setprecision(2) << r.seconds << " s\n";
    if (scriptOut && r.won) {
        // "x": a file that appeared meanwhile is still not replaced.
        std::FILE* f = std::fopen(scriptOut->c_str(), "wx");
        if (!f) {
            err << "trooptrain: " << *scriptOut << ": cannot create it\n";
            return 2;
        }
        const bool written = std::fwrite(r.script.data(), 1, r.script.size(), f) == r.script.size();
        if (std::fclose(f) != 0 || !written) {
            err << "trooptrain: " << *scriptOut << ": write failed\n";
            return 2;
        }
        out << "script: " << *scriptOut << "\n";
    } else if (scriptOut) {
        out << "script: not written (no win found)\n";
    }
    return r.won ? 0 : 1;
}

int RunReport(const fs::path& catalogueFile, const SolveOptions& options, std::ostream& out,
              std::ostream& err) {
    std::vector<std::pair<std::string, std::string>> levels;  // type, scene
    {
        game::GameSystems systems(game::SystemsOptions::None());
        game::LevelManager catalogue;
        const std::string problems = catalogue.LoadCatalogue(catalogueFile);
        if (!problems.empty()) {
            err << problems << (problems.back() == '\n' ? "" : "\n");
            return 2;
        }
        for (auto [type, list] :
             {std::pair{"normal", &catalogue.levels}, std::pair{"boss", &catalogue.bossLevels},
              std::pair{"bonus", &catalogue.bonusLevels}})
            for (const auto& sos : *list)
                if (sos) levels.emplace_back(type, sos->sceneName);
    }
    out << std::left << std::setw(12) << "level" << std::setw(8) << "type" << std::right << std::setw(6)
        << "army" << std::setw(7) << "needs" << std::setw(8) << "margin" << std::setw(12) << "first wins"
        << std::setw(6) << "won" << std::setw(9) << "seconds"
        << "\n";
    bool all = true;
    for (const auto& [type, scene] : levels) {
        SolveOptions measured = options;
        measured.measureNeed = true;
        const SolveResult r = SolveLevel(catalogueFile.parent_path() / (scene + ".toml"), measured);
        all = all && r.won;
        // With no win seen, the fight needs more than the largest army seen losing.
        const int needs = r.neededArmy >= 0 ? r.neededArmy : r.largestLoss >= 0 ? r.largestLoss + 1 : -1;
        out << std::left << std::setw(12) << scene << std::setw(8) << type << std::right << std::setw(6)
            << (r.reached ? std::to_string(r.army) : "-") << std::setw(7)
            << (needs >= 0 ? std::to_string(needs) : "-") << std::setw(8)
            << (r.reached && needs >= 0 ? std::to_string(r.army - needs) : "-") << std::setw(12)
            << r.winningFirstSwipes << std::setw(6) << (r.won ? "yes" : "no") << std::setw(9) << std::fixed
            << std::setprecision(2) << r.seconds << "\n";
        if (!r.error.empty()) err << r.error;
    }
    return all ? 0 : 1;
}

}  // namespace tt::app
