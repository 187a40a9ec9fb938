/*
 * Loads and checks a list of names. Load reads the file under a size cap and hands its text to
 * Parse, which either returns a pool with at least one name or stops at the first bad line.
 */
#include "platform/services/NamePool.h"

#include <unordered_map>

#include "platform/storage/AtomicFile.h"

namespace tt::services {

namespace {
// 1 MiB; ReadFileBytes refuses a larger file, which Load reports as an error.
constexpr size_t kMaxPoolBytes = 1u << 20;

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

Result<NamePool> NamePool::Load(const std::filesystem::path& path) {
    auto bytes = storage::ReadFileBytes(path, kMaxPoolBytes);
    if (!bytes) return Error{"name pool " + path.string() + ": " + bytes.ErrorMessage()};
    return Parse(std::string(bytes.Value().begin(), bytes.Value().end()), path.string());
}

Result<NamePool> NamePool::Parse(const std::string& text, const std::string& source) {
    NamePool pool;
    std::unordered_map<std::string, int> firstLine;
    int lineNo = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then becomes size + 1 and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        ++lineNo;
        const std::string name = Trim(text.substr(start, end - start));
        start = end + 1;
        if (name.empty() || name[0] == '#') continue;
        // Unsigned, because UTF-8 bytes from 0x80 up would be negative in a signed char and fail
        // the < 0x20 test.
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F)
                return Error{source + ":" + std::to_string(lineNo) + ": control character in a name"};
        // emplace keeps the first entry, so a repeat can report the line where the name first
        // stood.
        if (auto [it, fresh] = firstLine.emplace(name, lineNo); !fresh)
            return Error{source + ":" + std::to_string(lineNo) + ": duplicate name \"" + name +
                         "\" (first on line " + std::to_string(it->second) + ")"};
        pool.names_.push_back(name);
    }
    if (pool.names_.empty()) return Error{source + ": the name pool holds no names"};
    return pool;
}

std::filesystem::path NamePool::DefaultFile() {
    return std::filesystem::path(TT_CONTENT_DIR) / "names" / "pseudonyms.txt";
}

}  // namespace tt::services
