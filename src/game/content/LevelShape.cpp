/*
 * Checks a level description as a whole and reports each problem, with the line it belongs to,
 * through a callback. CheckLevelShape counts the tiles into a TileGrid, looks at walls and gates
 * placement by placement, then sets the start cell from which the reachability search begins.
 * Train and crowd share that search and differ only in how a single run moves. The army bound
 * comes last and reads its numbers from copies of the gate components. A reported problem does not
 * end the checks, but the search is left out unless there is exactly one start.
 */
#include "game/content/LevelShape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "game/content/LevelKinds.h"
#include "game/content/LevelLimits.h"
#include "game/crowd/PlayerControllerTrain.h"
#include "game/elements/MultiplierTrigger.h"
#include "game/shared/MoveDirections.h"

namespace tt::game {

namespace {

// Cells count from 0 in the code and from 1 in messages: Cell(0, 2) gives "column 1, row 3".
std::string Cell(int col, int row) {
    return "column " + std::to_string(col + 1) + ", row " + std::to_string(row + 1);
}

std::string Num(double v) {
    // A stream drops trailing zeros, so 1.5 reads "1.5" where std::to_string would give
    // "1.500000".
    std::ostringstream s;
    s << v;
    return s.str();
}

/// Tiles per cell, so that every check asks in constant time.
class TileGrid {
public:
    explicit TileGrid(const LevelDesc& d) {
        // Rows may differ in length, so the longest sets the width. A cell past the end of a
        // shorter row is still inside the grid and counts 0 unless a placement puts a tile there.
        for (const std::string& r : d.rows) w_ = std::max(w_, static_cast<int>(r.size()));
        h_ = static_cast<int>(d.rows.size());
        counts_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0);
        // Two tile placements on one cell count as 2, which the check of the start relies on. A
        // placement outside the grid is skipped, because it has no count of its own to raise.
        for (const Placement& p : d.placements)
            if (Inside(p.col, p.row) && d.entries[p.entry].kind == "tile") ++counts_[Index(p.col, p.row)];
    }
    int width() const { return w_; }
    int height() const { return h_; }
    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < w_ && r < h_; }
    // Row after row, and only for cells that are Inside: in a grid 8 wide, (3, 2) is 2 * 8 + 3 =
    // 19, while column 8 of row 2 would land on column 0 of row 3.
    size_t Index(int c, int r) const {
        return static_cast<size_t>(r) * static_cast<size_t>(w_) + static_cast<size_t>(c);
    }
    // A cell off the map answers 0, so a slide ends at the edge without a bounds test of its own.
    int TilesAt(int c, int r) const { return Inside(c, r) ? counts_[Index(c, r)] : 0; }

private:
    int w_ = 0, h_ = 0;
    std::vector<int> counts_;
};

/// Every cell some run from the start passes over, breadth first over the places runs stop at.
/// `run(c, r, d, passed)` follows one way from (c, r), marks what it passes, leaves (c, r) where
/// it stops and says whether there is a run that way at all.
template <class Run>
std::vector<char> PassedByRuns(const TileGrid& g, int startCol, int startRow, Run run) {
    const size_t cells = static_cast<size_t>(g.width()) * static_cast<size_t>(g.height());
    // `seen` marks the stops already queued, `passed` the cells run over. They must stay apart: a
    // cell that was only passed is no place to turn, yet another run may stop there later and must
    // still be followed from it.
    std::vector<char> seen(cells, 0);
    std::vector<char> passed(cells, 0);
    // With the start off the grid nothing is passed, so no final gate counts as reachable.
    if (!g.Inside(startCol, startRow)) return passed;
    std::vector<std::pair<int, int>> queue{{startCol, startRow}};
    seen[g.Index(startCol, startRow)] = 1;
    const int dirs[4][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    // The queue grows while it is walked, hence the index. `seen` lets each stop in once, so the
    // loop ends.
    for (size_t q = 0; q < queue.size(); ++q) {
        // A copy, not a reference: push_back below may move the queue's storage.
        auto [c0, r0] = queue[q];
        passed[g.Index(c0, r0)] = 1;
        for (auto& d : dirs) {
            int c = c0, r = r0;
            // A refused run may already have moved c and r, so they must not be taken for a stop.
            if (!run(c, r, d, passed)) continue;
            if (!seen[g.Index(c, r)]) {
                seen[g.Index(c, r)] = 1;
                queue.push_back({c, r});
            }
        }
    }
    return passed;
}

/// Every cell some slide from the start passes over; the train slides until the next cell has
/// no tile.
std::vector<char> PassedBySlides(const TileGrid& g, int startCol, int startRow) {
    // With tiles in columns 0 to 3 and the start in column 0, the slide to the right marks 1, 2
    // and 3 and stops at 3. Columns 1 and 2 are passed but do not become stops.
    return PassedByRuns(g, startCol, startRow,
                        [&](int& c, int& r, const int(&d)[2], std::vector<char>& passed) {
                            while (g.TilesAt(c + d[0], r + d[1]) > 0) {
                                c += d[0];
                                r += d[1];
                                passed[g.Index(c, r)] = 1;
                            }
                            // A slide that cannot move leaves (c, r) where it began; that cell is
                            // already seen, so nothing new is queued.
                            return true;
                        });
}

/// Every cell some run of the crowd from the start passes over: the crowd runs along a row or a
/// column until one unit short of the next wall piece, over tiles and water alike, and does not
/// move where no wall lies ahead.
std::vector<char> PassedByCrowdRuns(const TileGrid& g, const std::vector<char>& walls, int startCol,
                                    int startRow) {
    return PassedByRuns(g, startCol, startRow,
                        [&](int& c, int& r, const int(&d)[2], std::vector<char>& passed) {
                            // The beginning is kept because cells are marked only once a wall is
                            // known to end the run.
                            const int c0 = c, r0 = r;
                            // From column 1 with a wall in column 5 the run stops in column 4 and
                            // marks 1 to 4. With no wall ahead it reaches the last column and
                            // nothing is marked.
                            while (g.Inside(c + d[0], r + d[1]) && !walls[g.Index(c + d[0], r + d[1])]) {
                                c += d[0];
                                r += d[1];
                            }
                            if (!g.Inside(c + d[0], r + d[1])) return false;  // no wall that way: no run
                            for (int pc = c0, pr = r0; pc != c || pr != r; pc += d[0], pr += d[1])
                                passed[g.Index(pc, pr)] = 1;
                            passed[g.Index(c, r)] = 1;
                            return true;
                        });
}

/// A crowd level has no train: what only a train can meet is refused there.
void CheckCrowdLevel(const LevelDesc& desc, const ShapeInput& in, const ProblemSink& problem);

/// The gate an entry places, with the entry's settings applied, for its numbers.
std::unique_ptr<MultiplierTrigger> GateOf(const LegendEntry& e) {
    const ElementKind* kind = FindElementKind(e.kind);
    GameObject* templ = kind ? KindTemplate(*kind) : nullptr;
    MultiplierTrigger* t = templ ? templ->GetComponentInChildren<MultiplierTrigger>(true) : nullptr;
    if (!t) return nullptr;
    // The settings go onto a copy, so the template shared by other placements keeps its own
    // values.
    std::unique_ptr<Component> copy = t->CloneComponent();
    // The result is dropped on purpose: a setting that does not apply is not reported from here.
    for (const FieldSetting& s : e.fields) (void)SetFieldByName(*copy, s.name, s.value);
    return std::unique_ptr<MultiplierTrigger>(static_cast<MultiplierTrigger*>(copy.release()));
}

/// The largest value a gate can show: its own, a forced one or any it switches to.
double LargestValue(const MultiplierTrigger& g) {
    // Each alternative counts only while its flag is set. A gate of 2 that switches among 3 and 5
    // gives 5.
    double v = g.myValue;
    if (g.isUseCastleRaidValue) v = std::max(v, static_cast<double>(g.castleRaidForcedValue));
    if (g.isSpecialValueForJumpEnvironment) v = std::max(v, static_cast<double>(g.mySpecialValue));
    if (g.isSwitching)
        for (int s : g.randomSwitchingValues) v = std::max(v, static_cast<double>(s));
    return v;
}

/// Bounds the army over any path: every gain taken as often as it can be, the additions before
/// the multiplications. Reports the first placement where the bound passes the limit.
void CheckArmyBound(const LevelDesc& d, const ShapeInput& in, const ProblemSink& problem) {
    double army = in.initialArmy;
    // A negative count means the level sets none, so the train prototype's own number is used, or
    // 1 without such a prototype.
    if (in.initialArmy < 0) {
        std::unique_ptr<Component> train = ManagerPrototype("train");
        auto* t = dynamic_cast<PlayerControllerTrain*>(train.get());
        army = t ? t->initialTroopsCount : 1;
    }
    struct Gain {
        double add = 0, factor = 1;
        int uses = 1;
    };
    // Placements of one entry share its gain. An entry missing from the map, such as a tile,
    // changes nothing.
    std::map<size_t, Gain> gains;  // by entry
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const LegendEntry& e = d.entries[i];
        if (e.kind == "recruit") gains[i] = {1, 1, 1};
        if (e.kind != "gate") continue;
        std::unique_ptr<MultiplierTrigger> g = GateOf(e);
        if (!g) continue;
        const double v = LargestValue(*g);
        // A gate counts at least once, even if its number of usages is zero or less.
        const int uses = std::max(1, g->amountOfUsages);
        if (g->myType == MultiplierType::ADD) gains[i] = {v, 1, uses};
        // A factor below 1 is raised to 1: a path can go around a gate that shrinks the army, so
        // it must not lower the bound.
        if (g->myType == MultiplierType::MULTIPLY) gains[i] = {0, std::max(1.0, v), uses};
    }
    const double limit = LevelLimits::kMaxArmyCount;
    auto over = [&](int line, const std::string& how) {
        problem(line, "the army can grow past " + Num(limit) + " soldiers (" + how + ")");
    };
    if (army > limit) return;  // the field's own range reports it
    // Additions first gives the larger result: 5 soldiers with +10 and x2 make (5 + 10) * 2 = 30,
    // against 5 * 2 + 10 = 20 the other way round.
    for (const Placement& p : d.placements) {
        auto it = gains.find(p.entry);
        if (it == gains.end() || it->second.add == 0) continue;
        army += it->second.add * it->second.uses;
        if (army > limit) return over(p.line, "the gains up to " + Cell(p.col, p.row) + " alone");
    }
    for (const Placement& p : d.placements) {
        auto it = gains.find(p.entry);
        if (it == gains.end() || it->second.factor == 1) continue;
        // Rounding up keeps a fractional factor from lowering the bound: 5 * 1.5 becomes 8. The
        // loop stops as soon as the limit is passed, so many usages cannot blow the number up.
        for (int u = 0; u < it->second.uses && army <= limit; ++u) army = std::ceil(army * it->second.factor);
        if (army > limit)
            return over(p.line, "every gain taken, then the multiplier at " + Cell(p.col, p.row) +
                                    " and those before it");
    }
}

/// A wall's way through must lead onto a tile, or the train that passes it has nowhere to go.
void CheckWallWayOut(const LevelDesc& desc, const TileGrid& grid, const Placement& p,
                     const ProblemSink& problem) {
    const LegendEntry& e = desc.entries[p.entry];
    const char* field = e.kind == "breakable"      ? "directionNeeded"
                        : e.kind == "destructible" ? "successDirection"
                        : e.kind == "crashcrate"   ? "successDirection"
                                                   : nullptr;
    if (!field) return;
    // The direction assumed when the entry does not set the field as text; a later setting of the
    // same name replaces an earlier one.
    std::string dir = "UP";
    for (const FieldSetting& f : e.fields)
        if (f.name == field)
            if (auto* v = std::get_if<std::string>(&f.value.value)) dir = *v;
    // Rows count downwards on the map, so UP is row - 1. A wall in column 3, row 2 that opens
    // RIGHT needs a tile in column 4, row 2.
    static const std::map<std::string, std::pair<int, int>> kSteps = {
        {"UP", {0, -1}}, {"DOWN", {0, 1}}, {"RIGHT", {1, 0}}, {"LEFT", {-1, 0}}};
    const auto step = kSteps.find(dir);
    // An unknown word ends the check here, which also means kYaw.at further down finds its key.
    if (step == kSteps.end()) return;
    if (grid.TilesAt(p.col + step->second.first, p.row + step->second.second) == 0)
        problem(p.line, "the " + e.kind + " wall at " + Cell(p.col, p.row) + " has " + field + " " + dir +
                            ", which leads off the tiles");
    // A block is run through the way it faces: its markers and pieces turn with its yaw.
    if (e.kind == "breakable") return;
    const MoveDirection faces = FacingOfYaw(e.yaw);
    // The names must be spelled as in the level file, since the comparison below is by text.
    const char* facing = EnumNames<MoveDirection>::names[static_cast<int>(faces)];
    if (dir != facing) {
        static const std::map<std::string, int> kYaw = {
            {"UP", 0}, {"RIGHT", 90}, {"DOWN", 180}, {"LEFT", -90}};
        problem(p.line, "the " + e.kind + " wall at " + Cell(p.col, p.row) + " faces " + facing + " (yaw " +
                            Num(e.yaw) + ") but its " + field + " is " + dir +
                            "; turn it with yaw = " + std::to_string(kYaw.at(dir)));
    }
}

void CheckCrowdLevel(const LevelDesc& desc, const ShapeInput& in, const ProblemSink& problem) {
    static const std::set<std::string> kTrainOnly = {"breakable", "destructible", "crashcrate",   "reflector",
                                                     "navmove",   "goal",         "curvetrigger", "recruit"};
    // Keyed by entry, so a letter used twenty times on the map is reported at its first placement
    // only.
    std::set<size_t> told;  // one message an entry
    for (const Placement& p : desc.placements) {
        const LegendEntry& e = desc.entries[p.entry];
        if (told.count(p.entry)) continue;
        if (kTrainOnly.count(e.kind)) {
            told.insert(p.entry);
            problem(p.line, "a " + e.kind + " at " + Cell(p.col, p.row) +
                                " needs the train; a crowd level (controller = \"crowd\") has none");
        } else if (e.kind == "gate") {
            const auto gate = GateOf(e);
            // An entry whose template yields no gate component is passed over.
            if (gate && gate->myType != MultiplierType::MULTIPLY) {
                told.insert(p.entry);
                problem(p.line, "the gate at " + Cell(p.col, p.row) +
                                    " does not multiply; a crowd level's gates can only multiply (MULTIPLY)");
            }
        }
    }
    // The table being present is enough, even when empty; it then has no setting whose line could
    // be named, and the map's line stands in.
    for (const char* table : {"train", "goals"})
        if (const auto* settings = desc.Manager(table))
            problem(
                settings->empty() ? in.mapLine : settings->front().line,
                std::string("[") + table +
                    "] sets the train, which a crowd level does not have (its soldiers are set in [army], "
                    "its moves in [crowd])");
}

}  // namespace

// Does nothing for a level without rows, and then leaves the start cell as it was. `problem` may
// be called many times, in the order of the checks.
void CheckLevelShape(LevelDesc& desc, const ShapeInput& in, const ProblemSink& problem) {
    if (desc.rows.empty()) return;
    // The tolerance absorbs float rounding. A pitch line of 0 means none was recorded, so the
    // map's line is named instead.
    if (std::fabs(desc.pitch - in.trainStep) > 1e-4f)
        problem(in.pitchLine ? in.pitchLine : in.mapLine,
                "grid pitch " + Num(desc.pitch) + " does not match the train's step " + Num(in.trainStep) +
                    " (distanceBetweenMovePoints)");
    const TileGrid grid(desc);
    // These point into desc.placements, which must not grow or shrink while they are in use.
    std::vector<const Placement*> starts, finals;
    for (const Placement& p : desc.placements) {
        const std::string& kind = desc.entries[p.entry].kind;
        if (kind == "start") starts.push_back(&p);
        if (kind == "final") finals.push_back(&p);
        if (kind == "gate" && grid.TilesAt(p.col, p.row) == 0)
            problem(p.line, "gate at " + Cell(p.col, p.row) + " is not on a tile");
        CheckWallWayOut(desc, grid, p, problem);
    }
    if (starts.empty()) {
        problem(in.mapLine, "no start tile 'S' on the map");
    } else {
        // Extra starts are reported against the first, which still sets the start cell.
        for (size_t i = 1; i < starts.size(); ++i)
            problem(starts[i]->line, "a second start at " + Cell(starts[i]->col, starts[i]->row) +
                                         " (the first is at " + Cell(starts[0]->col, starts[0]->row) + ")");
        const Placement& s = *starts[0];
        desc.startCol = s.col;
        desc.startRow = s.row;
        // 0 means the start hangs over nothing, 2 or more that tiles overlap beneath it.
        if (int n = grid.TilesAt(s.col, s.row); n != 1)
            problem(s.line, "the start at " + Cell(s.col, s.row) + " is on " + std::to_string(n) +
                                " tiles; it must stand on exactly one");
    }
    if (finals.empty()) {
        // A bonus level may do without a final gate.
        if (desc.type != LevelType::BONUS) problem(in.mapLine, "no final gate 'F' on the map");
    } else if (starts.size() == 1) {
        const bool crowd = desc.controller == LevelController::Crowd;
        std::vector<char> walls(static_cast<size_t>(grid.width()) * static_cast<size_t>(grid.height()), 0);
        for (const Placement& p : desc.placements)
            if (grid.Inside(p.col, p.row) && desc.entries[p.entry].kind == "wall")
                walls[grid.Index(p.col, p.row)] = 1;
        const std::vector<char> passed = crowd ? PassedByCrowdRuns(grid, walls, desc.startCol, desc.startRow)
                                               : PassedBySlides(grid, desc.startCol, desc.startRow);
        // Inside is asked first, because a gate off the grid has no index in `passed`; it is
        // reported as unreachable.
        for (const Placement* f : finals)
            if (!grid.Inside(f->col, f->row) || !passed[grid.Index(f->col, f->row)])
                problem(f->line, "the final gate at " + Cell(f->col, f->row) +
                                     " cannot be reached from the start by " +
                                     (crowd ? "the crowd's runs" : "swipes"));
    }
    if (desc.controller == LevelController::Crowd) CheckCrowdLevel(desc, in, problem);
    CheckArmyBound(desc, in, problem);
}

}  // namespace tt::game
