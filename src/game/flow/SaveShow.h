#pragma once

#include <ostream>
#include <string>

namespace tt::game {

/// `trooptrain tools save show FILE`: prints the save record as one JSON object keyed by the member
/// names (playerName may be null) and returns 0; prints "FILE: why" to `err` and returns 1 when the
/// file cannot be read.
int RunSaveShow(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace tt::game
