#pragma once
// A designer's curve of one value over another: straight lines between keys sorted by time;
// before the first key it holds the first value, after the last the last.

#include <vector>

namespace tt {

class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
    };

    Curve() = default;
    /// Keys in any order; they are sorted by time (equal times keep their given order).
    explicit Curve(std::vector<Key> keys);

    /// The value at `time`; 0 for a curve without keys. O(log keys).
    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};

}  // namespace tt
