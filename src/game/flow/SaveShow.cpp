/*
 * Loads one save file, copies its record field by field into a JSON object and writes that to the
 * caller's stream. `out` stays untouched when the load fails.
 */
#include "game/flow/SaveShow.h"

#include <nlohmann/json.hpp>

#include "game/flow/SaveFile.h"

namespace tt::game {

using namespace storage;

int RunSaveShow(const std::string& path, std::ostream& out, std::ostream& err) {
    auto loaded = LoadSave(path);
    if (!loaded) {
        err << path << ": " << loaded.ErrorMessage() << "\n";
        return 1;
    }
    const PlayerSaveRecord& r = loaded.Value();
    // The ordered variant keeps insertion order, so the output follows the assignments below
    // instead of sorted keys.
    nlohmann::ordered_json doc;
    doc["money"] = r.money;
    doc["fakeLevelNumber"] = r.fakeLevelNumber;
    doc["realLevelIndex"] = r.realLevelIndex;
    doc["realBossLevelIndex"] = r.realBossLevelIndex;
    doc["realBonusLevelIndex"] = r.realBonusLevelIndex;
    doc["bestScore"] = r.bestScore;
    doc["resetLevelIndex"] = r.resetLevelIndex;
    doc["levelsOrder"] = r.levelsOrder;
    doc["bossLevelsOrder"] = r.bossLevelsOrder;
    doc["bonusLevelsOrder"] = r.bonusLevelsOrder;
    // Both arms are wrapped because a conditional needs one common type; an absent name becomes
    // null, distinct from "".
    doc["playerName"] =
        r.playerName ? nlohmann::ordered_json(*r.playerName) : nlohmann::ordered_json(nullptr);
    doc["tempNumber"] = r.tempNumber;
    // A name with invalid UTF-8 is still shown (with U+FFFD) rather than failing the whole tool.
    out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace tt::game
