#pragma once
// A list of distinct player names, read from a text file: one name a line, surrounding blanks
// trimmed, empty lines and lines starting with '#' skipped.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace tt::services {

class NamePool {
public:
    NamePool() = default;

    /// The pool from `path`. A file that cannot be read, a duplicate name, a control character or
    /// a pool without names is an error naming the file (and line).
    static Result<NamePool> Load(const std::filesystem::path& path);
    /// The pool from text, `source` naming it in errors.
    static Result<NamePool> Parse(const std::string& text, const std::string& source);
    /// The game's pool: content/names/pseudonyms.txt of the source tree.
    static std::filesystem::path DefaultFile();

    const std::vector<std::string>& names() const { return names_; }
    size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }

private:
    std::vector<std::string> names_;
};

}  // namespace tt::services
