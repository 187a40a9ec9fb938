#pragma once
// The catalogue's developer commands on the command line: each reads a catalogue, runs one
// command on its lists and writes the result to a new file, so the shipped one is never edited.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace tt::game {

/// `command` is RemoveBossLevelsFromList, InsertNull or InheretNameFromFile; `insertAt` is the
/// position InsertNull uses. Refuses to write over any existing file. Returns the exit code.
int RunCatalogueCommand(const std::string& command, const std::filesystem::path& input,
                        const std::filesystem::path& output, std::optional<int> insertAt, std::ostream& out,
                        std::ostream& err);

}  // namespace tt::game
