/*
 * Supplies the table behind the ranking: top score, score-to-rank curve, milestones and flag
 * codes. Both readers parse TOML and pass it to Read, which lays the file's values over the
 * built-in ones and gathers the problems it meets instead of stopping at the first. Game() takes
 * the file's table only when there are no problems, and otherwise the built-in one as a whole, so
 * the two are not mixed in play.
 */
#include "game/ui/LeaderboardProgressionData.h"

#include <toml++/toml.h>

#include <sstream>

#include "game/shared/TomlShape.h"
#include "game/ui/CountryFlag.h"
#include "platform/core/Log.h"

namespace tt::game {

LeaderboardProgressionData LeaderboardProgressionData::Default() {
    LeaderboardProgressionData d;
    d.m_TopLeaderboardScore = 40000;
    // Each key is a score and its rank, so 8000 points stand at rank 2500. The last key matches
    // m_TopLeaderboardScore, which makes rank 1 reachable by the clamped score.
    d.m_ProgressionCurve = Curve({{0, 9000},
                                  {200, 8500},
                                  {1000, 7000},
                                  {3000, 5000},
                                  {8000, 2500},
                                  {16000, 1000},
                                  {30000, 100},
                                  {40000, 1}});
    d.m_RankToCelebrateList = {5000, 2500, 1000, 500, 100, 10, 1};
    d.m_FlagList = CountryFlag::KnownCodes();
    return d;
}

namespace {

constexpr std::size_t kMaxLeaderboardFileBytes = 64 * 1024;
constexpr size_t kMaxCurveKeys = 256;

LeaderboardRead Read(const toml::table& doc, const std::string& source) {
    LeaderboardRead read;
    read.data = LeaderboardProgressionData::Default();
    std::ostringstream out;
    auto problem = [&](const toml::node* at, const std::string& message) {
        out << source << ":" << (at ? at->source().begin.line : 1) << ": " << message << "\n";
    };
    for (auto& [key, node] : doc) {
        const std::string_view k = key.str();
        if (k != "topScore" && k != "curve" && k != "milestones" && k != "flags")
            problem(&node,
                    "unknown key \"" + std::string(k) + "\" (expected topScore, curve, milestones, flags)");
    }
    // The exact type is asked for, so 5.0 is refused where 5 is accepted; both bounds are allowed
    // values.
    auto whole = [](const toml::node& n, int64_t lo, int64_t hi) -> std::optional<int64_t> {
        const auto v = n.value_exact<int64_t>();
        if (!v || *v < lo || *v > hi) return std::nullopt;
        return v;
    };
    if (const toml::node* n = doc.get("topScore")) {
        if (auto v = whole(*n, 1, 100000000))
            read.data.m_TopLeaderboardScore = static_cast<int>(*v);
        else
            problem(n, "topScore must be a whole number from 1 to 100000000");
    }
    // Unlike the other three keys, the curve is required: leaving it out is a problem, not a
    // silent default.
    const toml::node* curve = doc.get("curve");
    const toml::array* keys = curve ? curve->as_array() : nullptr;
    if (!keys || keys->empty() || keys->size() > kMaxCurveKeys) {
        problem(curve, "curve must list 1 to 256 [score, rank] pairs");
    } else {
        std::vector<Curve::Key> points;
        // Starting at -1 lets the first point have a score of 0.
        double lastScore = -1, lastRank = 0;
        for (const toml::node& e : *keys) {
            const toml::array* pair = e.as_array();
            const auto score = pair && pair->size() == 2 ? (*pair)[0].value<double>() : std::nullopt;
            const auto rank = pair && pair->size() == 2 ? (*pair)[1].value<double>() : std::nullopt;
            if (!score || !rank || *score < 0 || *rank < 1 || *score > 1e8 || *rank > 1e8) {
                problem(&e, "a curve point is [score, rank]: a score of 0 or more and a rank of 1 or more");
                continue;
            }
            // Scores must rise strictly, while ranks may stay level: after [200, 8500], [300,
            // 8500] passes but [200, 8000] does not. A refused point leaves lastScore and lastRank
            // alone, so the next is compared with the last accepted one.
            if (*score <= lastScore || (!points.empty() && *rank > lastRank)) {
                problem(&e, "curve points go up in score and never up in rank");
                continue;
            }
            lastScore = *score;
            lastRank = *rank;
            points.push_back({static_cast<float>(*score), static_cast<float>(*rank)});
        }
        read.data.m_ProgressionCurve = Curve(std::move(points));
    }
    if (const toml::node* n = doc.get("milestones")) {
        const toml::array* list = n->as_array();
        std::vector<int> ranks;
        // An empty list is accepted and turns milestones off; a list that is too long is reported,
        // yet its entries are still checked.
        if (!list || list->size() > 64) problem(n, "milestones must list at most 64 ranks");
        if (list)
            for (const toml::node& e : *list) {
                if (auto v = whole(e, 1, 100000000))
                    ranks.push_back(static_cast<int>(*v));
                else
                    problem(&e, "a milestone is a rank: a whole number of 1 or more");
            }
        read.data.m_RankToCelebrateList = std::move(ranks);
    }
    if (const toml::node* n = doc.get("flags")) {
        const toml::array* list = n->as_array();
        std::vector<std::string> codes;
        // An empty list is a problem here, unlike for milestones.
        if (!list || list->empty()) problem(n, "flags must list country codes");
        if (list)
            for (const toml::node& e : *list) {
                const auto code = e.value<std::string>();
                if (!code || !CountryFlag::IsKnown(*code))
                    problem(&e, "the game draws no flag for " +
                                    (code ? "\"" + *code + "\"" : std::string("this value")));
                else
                    codes.push_back(*code);
            }
        read.data.m_FlagList = std::move(codes);
    }
    read.problems = out.str();
    return read;
}

}  // namespace

LeaderboardRead ReadLeaderboardText(std::string_view text, const std::string& source) {
    toml::table doc;
    // Text that does not parse returns before any key is looked at, with data as LeaderboardRead
    // constructs it, so check ok() before using it.
    if (auto problem = ParseTomlText(text, source, kMaxLeaderboardFileBytes, doc)) {
        LeaderboardRead read;
        read.problems = ProblemLine(source, *problem);
        return read;
    }
    return Read(doc, source);
}

LeaderboardRead ReadLeaderboardFile(const std::filesystem::path& file) {
    toml::table doc;
    if (auto problem = ParseTomlFile(file, kMaxLeaderboardFileBytes, doc)) {
        LeaderboardRead read;
        read.problems = ProblemLine(file.string(), *problem);
        return read;
    }
    return Read(doc, file.string());
}

std::filesystem::path DefaultLeaderboardFile() {
    return std::filesystem::path(TT_CONTENT_DIR) / "leaderboard.toml";
}

const LeaderboardProgressionData& LeaderboardProgressionData::Game() {
    // The file is read on the first call and kept for the life of the program; later edits to it
    // need a restart.
    static const LeaderboardProgressionData data = [] {
        LeaderboardRead read = ReadLeaderboardFile(DefaultLeaderboardFile());
        if (read.ok()) return read.data;
        std::string text = read.problems;
        // Read ends each problem with a newline, and the last one is dropped before logging.
        text.pop_back();
        Log::Info(text);
        Log::Info("The leaderboard file has problems; the built-in table is used");
        return Default();
    }();
    return data;
}

}  // namespace tt::game
