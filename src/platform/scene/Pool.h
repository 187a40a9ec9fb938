#pragma once
// One block pool per pooled class: objects created in large numbers (soldiers, their bones and
// components) sit next to each other of their kind.

#include <cstddef>

#include "platform/core/BlockPool.h"

namespace tt::detail {

template <class T>
BlockPool& PoolFor() {
    // Leaked on purpose: objects may outlive static destruction order at exit.
    static BlockPool* pool =
        new BlockPool(sizeof(T), alignof(T) < alignof(void*) ? alignof(void*) : alignof(T));
    return *pool;
}

}  // namespace tt::detail

/// Gives a class pooled allocation of its exact size (derived classes fall back to the heap).
#define TT_POOLED(Type)                                                                       \
public:                                                                                       \
    static void* operator new(std::size_t n) {                                                \
        return n == sizeof(Type) ? ::tt::detail::PoolFor<Type>().Alloc() : ::operator new(n); \
    }                                                                                         \
    static void operator delete(void* p, std::size_t n) {                                     \
        if (n == sizeof(Type))                                                                \
            ::tt::detail::PoolFor<Type>().Free(p);                                            \
        else                                                                                  \
            ::operator delete(p);                                                             \
    }                                                                                         \
                                                                                              \
private:
