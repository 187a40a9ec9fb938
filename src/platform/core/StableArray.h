#pragma once
// A growable array whose elements never move: fixed chunks of kChunk elements. Slot tables of
// tweens and routines live here so references survive growth inside callbacks, and neighbours
// stay neighbours in memory (a std::deque keeps only a few large elements per block).

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tt {

template <class T, size_t kChunk = 1024>
class StableArray {
public:
    T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    size_t size() const { return size_; }
    T& back() { return (*this)[size_ - 1]; }
    T& emplace_back() {
        if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
        return (*this)[size_++];
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

}  // namespace tt
