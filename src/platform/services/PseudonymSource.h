#pragma once
// Random player names for the simulated leaderboard, drawn from a name pool.

#include <string>
#include <vector>

#include "platform/services/NamePool.h"

namespace tt::services {

class PseudonymSource {
public:
    virtual ~PseudonymSource() = default;

    /// `count` distinct names from `pool` in random order; all of the pool (shuffled) when it holds
    /// fewer, none for count ≤ 0.
    virtual std::vector<std::string> GetRandomNames(const NamePool& pool, int count) = 0;
};

}  // namespace tt::services
