#pragma once
// A level file read into a description the builder places, with every problem found on the way.
// The format is documented in content/README.md: name, type, mode, pitch, an ASCII map with a
// legend, [[place]] entries, and tables of manager fields ([train], [game], [camera], ...).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/shared/GameTypes.h"
#include "platform/core/Math.h"
#include "platform/scene/Reflection.h"

namespace tt::game {

/// What moves the player's army: the train of cars, or the car-less crowd.
enum class LevelController { Train = 0, Crowd = 1 };

}  // namespace tt::game

TT_ENUM_NAMES(tt::game::LevelController, "train", "crowd");

namespace tt::game {

/// One designer setting: a field of a placed element or of a manager, by its name.
struct FieldSetting {
    std::string name;
    FieldValue value;
    int line = 0;
};

/// What a legend character (or a [[place]] entry) puts on its cell.
struct LegendEntry {
    std::string symbol;  // the map character, or "place" for a [[place]] entry
    std::string kind;    // tile, start, wall, final, gate, obstacle, mover, rotator, recruit, enemy, hole
    bool onTile = true;  // a tile is laid under the element
    float yaw = 0.f;     // degrees about the vertical axis
    Vec3 offset{0};      // from the tile's top centre
    std::vector<FieldSetting> fields;
    int line = 0;
};

/// One element on one cell; `entry` indexes LevelDesc::entries.
struct Placement {
    int col = 0;
    int row = 0;
    size_t entry = 0;
    int line = 0;
};

struct LevelDesc {
    std::string name;
    LevelType type = LevelType::NORMAL;
    GameMode mode = GameMode::NORMAL;
    LevelController controller = LevelController::Train;
    /// The level is the mirror image of the one it was flipped from: whatever lays soldiers out
    /// or scatters them sideways does so mirrored, so the level plays as its original.
    bool mirrored = false;
    float pitch = 1.5f;
    std::vector<std::string> rows;  // the map, top row (farthest forward) first
    int firstRowLine = 0;
    std::vector<LegendEntry> entries;
    std::vector<Placement> placements;
    /// Manager tables by their file name ("train", "game", ...), in file order.
    std::vector<std::pair<std::string, std::vector<FieldSetting>>> managers;
    int startCol = 0;
    int startRow = 0;

    /// World position of a cell's tile top centre: the start tile is the origin, rows go down
    /// the map towards -z, columns to the right towards +x.
    Vec3 CellPosition(int col, int row) const;
    const std::vector<FieldSetting>* Manager(std::string_view table) const;
};

struct LevelProblem {
    int line = 0;
    std::string message;
};

struct LevelRead {
    LevelDesc desc;
    std::vector<LevelProblem> problems;
    /// Problems found past the stored ones (a file of nothing but mistakes).
    size_t problemsNotShown = 0;
    bool ok() const { return problems.empty(); }
    /// Every problem as "source:line: message", one a line.
    std::string Format(const std::string& source) const;
};

/// Reads and checks a level text. `expectedName` (the file's stem) is checked against `name`
/// when not empty. Field names and values are checked against the templates, so an Engine must
/// exist.
LevelRead ReadLevelText(std::string_view text, std::string_view expectedName = {});
/// Reads and checks a level file; a file that cannot be read (missing, too big, not a regular
/// file) is one problem on line 1.
LevelRead ReadLevelFile(const std::filesystem::path& file);

/// Manager tables and the component type each one sets.
struct ManagerTable {
    const char* table;
    const char* component;
};
const std::vector<ManagerTable>& ManagerTables();

}  // namespace tt::game
