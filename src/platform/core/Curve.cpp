/*
 * Sorts the keys once, then answers lookups by binary search and linear interpolation.
 */
#include "platform/core/Curve.h"

#include <algorithm>

namespace tt {

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks leave a time strictly between the first and last keys, so hi - 1 exists. Keys
    // (0, 0) and (2, 10) give 2.5 at 0.5.
    auto hi =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    if (span <= 0.f) return hi->value;
    return lo->value + (hi->value - lo->value) * ((time - lo->time) / span);
}

}  // namespace tt
