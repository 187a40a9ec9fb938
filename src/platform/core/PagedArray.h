#pragma once
// A growable array in fixed pages behind a fixed page directory held inline. Elements never
// move, growth adds one page (no copy, no doubled capacity at the moment of growth), a lookup
// is two loads, and an empty array is constant-initialised, so a global one is ready during
// static start-up. For the table of every live object.

#include <cstddef>

#include "platform/core/Assert.h"

namespace tt {

template <class T, size_t kPageSize, size_t kMaxPages>
class PagedArray {
    static_assert(kPageSize > 0 && (kPageSize & (kPageSize - 1)) == 0, "the page size is a power of two");

public:
    constexpr PagedArray() = default;
    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;
    ~PagedArray() {
        for (T*& page : pages_) {
            delete[] page;
            page = nullptr;
        }
    }

    T& operator[](size_t i) { return pages_[i / kPageSize][i % kPageSize]; }
    const T& operator[](size_t i) const { return pages_[i / kPageSize][i % kPageSize]; }
    size_t size() const { return size_; }
    /// Elements the pages made so far hold.
    size_t capacity() const { return (size_ + kPageSize - 1) / kPageSize * kPageSize; }
    T& back() { return (*this)[size_ - 1]; }
    /// Appends a value-initialised element; asserts when every page of the directory is in use.
    T& emplace_back() {
        if (size_ % kPageSize == 0) {
            TT_ASSERT(size_ / kPageSize < kMaxPages, "PagedArray is full: raise kMaxPages");
            pages_[size_ / kPageSize] = new T[kPageSize]();
        }
        return (*this)[size_++];
    }

private:
    T* pages_[kMaxPages] = {};
    size_t size_ = 0;
};

}  // namespace tt
