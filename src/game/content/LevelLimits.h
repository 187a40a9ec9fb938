#pragma once
// What a level file may hold. The limits keep every file the checker accepts playable: it boots,
// builds and runs in bounded time and memory, and no number it sets overflows during play.
// Documented in content/README.md ("Limits").

#include <cstddef>
#include <string>
#include <string_view>

#include "game/shared/GameTypes.h"
#include "platform/scene/Reflection.h"

namespace tt::game {

struct LevelLimits {
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    static constexpr int kMaxColumns = 64;
    static constexpr int kMaxRows = 256;
    /// Cells with a tile; each is a scene object with grass, a collider and nav-mesh area.
    static constexpr int kMaxTiles = 2048;
    /// Placed elements other than tiles (gates, walls, obstacles, soldiers, ...).
    static constexpr int kMaxElements = 1024;
    static constexpr std::size_t kMaxListLength = 64;
    static constexpr std::size_t kMaxStringLength = 256;
    /// Soldiers one level may ever hold at once: the starting army grown by every gate.
    static constexpr int kMaxArmyCount = game::kMaxArmyCount;
    /// Problems listed for one file; the rest are counted in one last line.
    static constexpr std::size_t kMaxProblems = 100;
};

/// The closed range a numeric designer field may take in a level file; for a list or a vector
/// field it holds for every element.
struct FieldRange {
    const char* component;  // the component's type name
    const char* field;
    double min;
    double max;
};

/// The declared range of `component`.`field`, else the range every number keeps.
FieldRange RangeOf(std::string_view component, std::string_view field);

/// "" when every number in `value` is finite and within the field's range, else why not.
std::string CheckRange(std::string_view component, std::string_view field, const FieldValue& value);

}  // namespace tt::game
