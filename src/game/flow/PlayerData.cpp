/*
 * Keeps the player's progress: money, level number, name, and for each level type an order of
 * catalogue indices with a position in it. GetCurrentLevel reads the order at that position, and
 * AdvanceLevel moves the position and wraps it at the catalogue's end. The mutators finish with
 * Save, which writes through the GameData singleton, or waits while a SavedTogether scope is open.
 * ClampToRanges and FitToCatalogue repair loaded values; they do not save but return whether
 * anything changed.
 */
#include "game/flow/PlayerData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/flow/GameData.h"
#include "game/flow/LevelManager.h"
#include "platform/core/Random.h"

namespace tt::game {

namespace {
std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<size_t>(std::max(0, n)));
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(i);
    return v;
}

// Repairs an order in place so that it holds distinct values in 0..n-1, keeping valid entries
// where they are. For n = 4, {2, 2, 7} has bad slots 1 and 2, which take the smallest unused
// values: {2, 0, 1}. A short order is not lengthened here; GetCurrentLevel does that.
bool FitOrder(std::vector<int>& order, int n) {
    bool changed = false;
    if (static_cast<int>(order.size()) > n) {
        order.resize(static_cast<size_t>(std::max(0, n)));
        changed = true;
    }
    std::vector<char> used(static_cast<size_t>(std::max(0, n)), 0);
    std::vector<size_t> bad;
    for (size_t i = 0; i < order.size(); ++i) {
        int v = order[i];
        if (v < 0 || v >= n || used[static_cast<size_t>(v)])
            bad.push_back(i);
        else
            used[static_cast<size_t>(v)] = 1;
    }
    // The search for a free value cannot run past the end: the order has at most n slots, so while
    // a bad slot remains, fewer than n values are used.
    size_t next = 0;
    for (size_t i : bad) {
        while (used[next]) ++next;
        order[i] = static_cast<int>(next);
        used[next] = 1;
        changed = true;
    }
    return changed;
}

// Adds in 64 bits, so the sum cannot overflow before it is clamped to lo..hi.
int SaturatingAdd(int a, int b, int lo, int hi) {
    return static_cast<int>(
        std::clamp(static_cast<int64_t>(a) + b, static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
}

/// The longest prefix of at most `max` bytes that does not end inside a UTF-8 sequence.
std::string CutName(const std::string& name, size_t max) {
    if (name.size() <= max) return name;
    // name[n] is the first byte cut off. While it is a continuation byte the cut moves back, to
    // the start of that character. With max 4 and "abcé", whose last letter takes bytes 3 and 4,
    // the cut moves to 3 and leaves "abc".
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}
}  // namespace

PlayerData::SavedTogether::SavedTogether() {
    ++savedTogetherDepth_;
}

PlayerData::SavedTogether::~SavedTogether() {
    // Scopes nest: only the outermost one writes, and only if a Save was asked for meanwhile. The
    // depth is already 0 here, so this Save goes through.
    if (--savedTogetherDepth_ == 0 && savePending_) {
        savePending_ = false;
        Save();
    }
}

void PlayerData::Save() {
    if (savedTogetherDepth_ > 0) {
        savePending_ = true;
        return;
    }
    // What gets written is GameData's player data, whichever PlayerData object made the change.
    // Without a GameData nothing is written.
    if (GameData::sharedInstance) GameData::sharedInstance->SavePlayerData();
}

int PlayerData::CatalogueSize(LevelType t) {
    LevelManager* lm = LevelManager::sharedInstance.get();
    // No manager counts as an empty catalogue, so orders built at that time are empty and are
    // filled later by GetCurrentLevel.
    if (!lm) return 0;
    return static_cast<int>(lm->ListOf(t).size());
}

std::vector<int>& PlayerData::OrderOf(LevelType t) {
    switch (t) {
        case LevelType::BOSS:
            return bossLevelsOrder;
        case LevelType::BONUS:
            return bonusLevelsOrder;
        default:
            return levelsOrder;
    }
}

int& PlayerData::IndexOf(LevelType t) {
    switch (t) {
        case LevelType::BOSS:
            return realBossLevelIndex;
        case LevelType::BONUS:
            return realBonusLevelIndex;
        default:
            return realLevelIndex;
    }
}

// Resets progress in memory without saving; the caller has to do that. resetLevelIndex keeps its
// value.
void PlayerData::CreateNewData() {
    money = 50;
    fakeLevelNumber = 1;
    realLevelIndex = realBossLevelIndex = realBonusLevelIndex = 0;
    bestScore = 0;
    levelsOrder = Iota(CatalogueSize(LevelType::NORMAL));
    bossLevelsOrder = Iota(CatalogueSize(LevelType::BOSS));
    bonusLevelsOrder = Iota(CatalogueSize(LevelType::BONUS));
    playerName = "YOU";
    tempNumber = 0;
}

int PlayerData::GetCurrentLevel(LevelType type) {
    std::vector<int>& order = OrderOf(type);
    // A catalogue that has grown since the order was saved is picked up here, at the next read.
    if (static_cast<int>(order.size()) < CatalogueSize(type)) UpdateLevelOrdersMaintainingShuffle(type);
    int& index = IndexOf(type);
    if (order.empty()) return 0;
    // The corrected position is saved at once, so a bad index does not come back at the next load.
    if (index < 0 || index >= static_cast<int>(order.size())) {
        index = 0;
        Save();
    }
    return order[static_cast<size_t>(index)];
}

void PlayerData::UpdateLevelOrdersMaintainingShuffle(LevelType levelType) {
    std::vector<int>& order = OrderOf(levelType);
    const int n = CatalogueSize(levelType);
    std::vector<int> grown(static_cast<size_t>(std::max(0, n)));
    // Old slots keep their shuffled values and each new slot k gets level k. With five levels, {2,
    // 0, 1} becomes {2, 0, 1, 3, 4}.
    for (size_t k = 0; k < grown.size(); ++k) grown[k] = k < order.size() ? order[k] : static_cast<int>(k);
    order = std::move(grown);
    Save();
}

void PlayerData::ShuffleLevelsOrder() {
    const int n = static_cast<int>(levelsOrder.size());
    for (int i = 0; i < n; ++i) {
        int j = Random::Range(resetLevelIndex, n);
        // A draw outside the list leaves slot i as it is. The rest are swaps, so no level is lost
        // or duplicated.
        if (j < 0 || j >= n) continue;
        std::swap(levelsOrder[static_cast<size_t>(i)], levelsOrder[static_cast<size_t>(j)]);
    }
    Save();
}

void PlayerData::AdvanceLevel(LevelType levelType) {
    // The level number keeps rising up to kMaxLevelNumber while the catalogue positions below wrap
    // around.
    fakeLevelNumber = SaturatingAdd(fakeLevelNumber, 1, 1, kMaxLevelNumber);
    switch (levelType) {
        case LevelType::NORMAL:
            realLevelIndex += 1;
            // After the last normal level the order is reshuffled and play resumes at
            // resetLevelIndex, not at 0. Boss and bonus lists restart at 0 in the same order: with
            // three bosses, position 2 goes to 3 and then to 0.
            if (realLevelIndex >= CatalogueSize(LevelType::NORMAL)) {
                ShuffleLevelsOrder();
                realLevelIndex = resetLevelIndex;
            }
            break;
        case LevelType::BOSS:
            realBossLevelIndex += 1;
            if (realBossLevelIndex >= CatalogueSize(LevelType::BOSS)) realBossLevelIndex = 0;
            break;
        case LevelType::BONUS:
            realBonusLevelIndex += 1;
            if (realBonusLevelIndex >= CatalogueSize(LevelType::BONUS)) realBonusLevelIndex = 0;
            break;
    }
    Save();
}

void PlayerData::AddCoin(int amount) {
    // A negative amount spends coins, with a floor of 0: 30 coins and -50 give 0. At the top the
    // sum stops at the largest int.
    money = SaturatingAdd(money, amount, 0, std::numeric_limits<int>::max());
    Save();
}

void PlayerData::SaveName(const std::string& newName) {
    playerName = CutName(newName, kMaxPlayerNameBytes);
    Save();
}

bool PlayerData::ClampToRanges(const std::function<void(const std::string&)>& log) {
    bool changed = false;
    auto clamp = [&](const char* name, int& v, int lo, int hi) {
        const int was = v;
        v = std::clamp(v, lo, hi);
        if (v == was) return;
        changed = true;
        // The log callback may be empty; the value is corrected either way.
        if (log)
            log(std::string("Saved ") + name + " " + std::to_string(was) + " is out of range; using " +
                std::to_string(v));
    };
    clamp("money", money, 0, std::numeric_limits<int>::max());
    clamp("fakeLevelNumber", fakeLevelNumber, 1, kMaxLevelNumber);
    clamp("bestScore", bestScore, 0, std::numeric_limits<int>::max());
    if (playerName && playerName->size() > kMaxPlayerNameBytes) {
        const size_t was = playerName->size();
        playerName = CutName(*playerName, kMaxPlayerNameBytes);
        changed = true;
        if (log)
            log("Saved playerName of " + std::to_string(was) + " bytes cut to " +
                std::to_string(playerName->size()));
    }
    return changed;
}

// Stores the value without comparing it to the old one, so the caller decides whether it is a
// record.
void PlayerData::SetBestScore(int best) {
    bestScore = best;
    Save();
}

void PlayerData::BackLevel() {
    // Steps back only in the normal order and stops at 0; fakeLevelNumber is not lowered.
    realLevelIndex = std::max(0, realLevelIndex - 1);
    Save();
}

bool PlayerData::FitToCatalogue(int normalCount, int bossCount, int bonusCount) {
    bool changed = FitOrder(levelsOrder, normalCount);
    // The |= form runs every repair; a short-circuiting || would skip the later orders once one
    // had changed.
    changed |= FitOrder(bossLevelsOrder, bossCount);
    changed |= FitOrder(bonusLevelsOrder, bonusCount);
    auto fitIndex = [&](int& index, int count) {
        // With a count of 0 there is no upper limit to check against, so a non-negative position
        // is kept.
        if (index < 0 || (count > 0 && index >= count)) {
            index = 0;
            changed = true;
        }
    };
    fitIndex(realLevelIndex, normalCount);
    fitIndex(realBossLevelIndex, bossCount);
    fitIndex(realBonusLevelIndex, bonusCount);
    if (resetLevelIndex < 0 || (normalCount > 0 && resetLevelIndex >= normalCount)) {
        resetLevelIndex = 0;
        changed = true;
    }
    return changed;
}

PlayerData PlayerData::FromRecord(const PlayerSaveRecord& r) {
    PlayerData d;
    // The cast must be to a reference, so that the assignment fills the record part of d itself
    // and not a temporary copy.
    static_cast<PlayerSaveRecord&>(d) = r;
    return d;
}

}  // namespace tt::game
