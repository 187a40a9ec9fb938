#pragma once
// `trooptrain tools validate FILES...`: checks level files and catalogue files.

#include <ostream>
#include <string>
#include <vector>

namespace tt::game {

/// Checks every file (a catalogue when its name is "catalogue.toml", else a level) and writes
/// each problem to `err` as "file:line: message", then one summary line to `out`. Returns 1
/// when any file has a problem (or none is given), 0 when all are clean. Creates an Engine for
/// the templates when none exists.
int RunValidate(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace tt::game
