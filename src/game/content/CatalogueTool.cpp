/*
 * Runs one list command on a level catalogue and writes the result as a new catalogue.
 * RunCatalogueCommand first refuses bad arguments, then ReadLists fills a LevelManager from the
 * TOML file, the command changes its lists, and FormatCatalogue turns them back into text. What
 * the command logs is caught and printed to the caller's stream. The output is written last, so a
 * failed check or read leaves no file behind.
 */
#include "game/content/CatalogueTool.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <sstream>
#include <vector>

#include "game/flow/CatalogueEntry.h"
#include "game/flow/LevelManager.h"
#include "game/shared/TomlShape.h"
#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace tt::game {

namespace {

constexpr std::size_t kMaxCatalogueBytes = 64 * 1024;
// The order is that of the lists arrays in FormatCatalogue and ReadLists; the shared index ties a
// key to its list.
const char* const kKeys[3] = {"normal", "boss", "bonus"};

// An empty slot becomes an empty string, an entry whose scene has its own name a plain string, and
// the rest a table with both. Writing through toml values leaves the quoting and escaping to the
// library.
std::string FormatEntry(const std::shared_ptr<LevelSOS>& sos) {
    std::ostringstream s;
    if (!sos) {
        s << toml::value<std::string>("");
    } else if (sos->sceneName == sos->name) {
        s << toml::value<std::string>(sos->name);
    } else {
        toml::table t{{"name", sos->name}, {"scene", sos->sceneName}};
        // Only an inline table can stand inside the list; otherwise it would be printed as
        // separate lines of key and value.
        t.is_inline(true);
        s << t;
    }
    return s.str();
}

std::string FormatCatalogue(const LevelManager& lm) {
    std::ostringstream s;
    s << "# The level catalogue: scene names in play order. Each name has a file <name>.toml here.\n";
    const LevelManager::LevelList* lists[3] = {&lm.levels, &lm.bossLevels, &lm.bonusLevels};
    for (int t = 0; t < 3; ++t) {
        s << kKeys[t] << " = [";
        for (size_t i = 0; i < lists[t]->size(); ++i) s << (i ? ", " : "") << FormatEntry((*lists[t])[i]);
        s << "]\n";
    }
    return s.str();
}

/// Reads the lists as they are, empty entries and missing level files included: fixing those
/// is what the commands are for.
bool ReadLists(const std::filesystem::path& file, LevelManager& lm, std::ostream& err) {
    toml::table doc;
    if (auto problem = ParseTomlFile(file, kMaxCatalogueBytes, doc)) {
        err << ProblemLine(file.string(), *problem);
        return false;
    }
    LevelManager::LevelList* lists[3] = {&lm.levels, &lm.bossLevels, &lm.bonusLevels};
    bool ok = true;
    // Problems are noted in ok and the reading goes on, so one run reports every bad key and
    // entry.
    for (auto& [key, node] : doc) {
        std::string_view k = key.str();
        if (k != "normal" && k != "boss" && k != "bonus") {
            err << file.string() << ":" << node.source().begin.line << ": unknown key \"" << k
                << "\" (expected normal, boss, bonus)\n";
            ok = false;
        }
    }
    for (int t = 0; t < 3; ++t) {
        const toml::node* node = doc.get(kKeys[t]);
        // A missing key is no error and leaves that list empty.
        if (!node) continue;
        const toml::array* arr = node->as_array();
        if (!arr) {
            err << file.string() << ":" << node->source().begin.line << ": \"" << kKeys[t]
                << "\" must be a list of level names\n";
            ok = false;
            continue;
        }
        for (const toml::node& e : *arr) {
            auto entry = ReadCatalogueEntry(e);
            if (!entry) {
                err << file.string() << ":" << e.source().begin.line
                    << ": an entry is a level name or { name = \"...\", scene = \"...\" }\n";
                ok = false;
                continue;
            }
            lists[t]->push_back(*entry);
        }
    }
    return ok;
}

}  // namespace

// Returns 2 for a refused call, 1 when reading or writing fails and 0 once the file is written.
int RunCatalogueCommand(const std::string& command, const std::filesystem::path& input,
                        const std::filesystem::path& output, std::optional<int> insertAt, std::ostream& out,
                        std::ostream& err) {
    if (command != "RemoveBossLevelsFromList" && command != "InsertNull" &&
        command != "InheretNameFromFile") {
        err << "catalogue: unknown command \"" << command
            << "\" (expected RemoveBossLevelsFromList, InsertNull, InheretNameFromFile)\n";
        return 2;
    }
    std::error_code ec;
    // equivalent finds the same file under another path, such as a link, and with ec it does not
    // throw when the output does not exist. The second test compares the paths as text, so
    // a/../x.toml equals x.toml even then.
    if (std::filesystem::equivalent(input, output, ec) ||
        output.lexically_normal() == input.lexically_normal()) {
        err << output.string() << ": is the catalogue itself; write the result to a new file\n";
        return 2;
    }
    if (storage::PathMayExist(output)) {
        err << output.string() << ": already exists; the catalogue tool will not overwrite it\n";
        return 2;
    }
    if (insertAt && *insertAt < 0) {
        err << "catalogue: --at must be 0 or more\n";
        return 2;
    }
    LevelManager lm;
    if (!ReadLists(input, lm, err)) return 1;

    std::vector<std::string> said;
    // The sink holds a reference to said, so it must be removed before said goes out of scope.
    int sink = Log::AddSink([&said](const LogLine& line) { said.push_back(line.text); });
    if (command == "RemoveBossLevelsFromList") {
        lm.RemoveBossLevelsFromList();
    } else if (command == "InsertNull") {
        if (insertAt) lm.SetIndexToInsertAtme(*insertAt);
        lm.InsertNull();
    } else {
        LevelManager::LevelList* lists[3] = {&lm.levels, &lm.bossLevels, &lm.bonusLevels};
        for (auto* list : lists)
            for (auto& sos : *list)
                if (sos && sos->sceneName != sos->name) {
                    // Logged before the call, while the old scene name is still there to print.
                    Log::Info(sos->name + ": scene \"" + sos->sceneName + "\" becomes \"" + sos->name + "\"");
                    sos->InheretNameFromFile();
                }
    }
    Log::RemoveSink(sink);
    for (const std::string& line : said) out << line << "\n";

    const std::string text = FormatCatalogue(lm);
    auto status = storage::AtomicWriteFile(
        output, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!status) {
        err << output.string() << ": cannot write: " << status.ErrorMessage() << "\n";
        return 1;
    }
    out << "wrote " << output.string() << "\n";
    return 0;
}

}  // namespace tt::game
