/*
 * Draws distinct names by shuffling indices instead of the pool, which stays unchanged, then logs
 * the request with its result.
 */
#include "platform/services/RandomPseudonymSource.h"

#include <algorithm>
#include <numeric>

#include "platform/core/Random.h"

namespace tt::services {

std::vector<std::string> RandomPseudonymSource::GetRandomNames(const NamePool& pool, int count) {
    const int n = static_cast<int>(pool.size());
    // With 4 names, a count of 9 takes 4 and a count of -2 takes 0.
    const int take = std::clamp(count, 0, n);
    // A partial Fisher-Yates shuffle: `take` draws, each from the names not drawn yet.
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(take));
    for (int i = 0; i < take; ++i) {
        // Starting at i keeps earlier draws out; n itself must never come up, as order ends at n -
        // 1.
        const int j = Random::Range(i, n);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
        names.push_back(pool.names()[static_cast<size_t>(order[static_cast<size_t>(i)])]);
    }
    log_.Record("pseudonyms", "getRandomNames", {{"count", count}, {"names", names}});
    return names;
}

}  // namespace tt::services
