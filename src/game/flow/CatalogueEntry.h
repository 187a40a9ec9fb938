#pragma once
// How one catalogue entry is written in the catalogue file.

#include <toml++/toml.h>

#include <memory>
#include <optional>

#include "game/flow/LevelSOS.h"

namespace tt::game {

/// "Name" (asset and scene alike), { name = "Name", scene = "Scene" }, or "" for an empty entry
/// (null). Empty optional when the node is none of these.
std::optional<std::shared_ptr<LevelSOS>> ReadCatalogueEntry(const toml::node& node);

}  // namespace tt::game
