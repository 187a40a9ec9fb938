#pragma once
// Fixed-size block pools for objects created in large numbers (soldiers, their bones and
// components). Blocks of one type sit next to each other, so the per-frame walk over
// thousands of components streams through memory instead of jumping around the heap.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace tt::detail {

class BlockPool {
public:
    BlockPool(size_t blockSize, size_t align) : blockSize_(RoundUp(blockSize, align)), align_(align) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        for (void* c : chunks_) ::operator delete(c, std::align_val_t(align_));
    }

    void* Alloc() {
        if (!free_) Grow();
        Node* n = free_;
        free_ = n->next;
        return n;
    }
    void Free(void* p) {
        Node* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
    }

private:
    struct Node {
        Node* next;
    };
    static size_t RoundUp(size_t n, size_t a) {
        n = n < sizeof(Node) ? sizeof(Node) : n;
        return (n + a - 1) / a * a;
    }
    void Grow() {
        const size_t count = chunkBlocks_;
        chunkBlocks_ = chunkBlocks_ < 4096 ? chunkBlocks_ * 2 : chunkBlocks_;
        char* chunk = static_cast<char*>(::operator new(blockSize_* count, std::align_val_t(align_)));
        chunks_.push_back(chunk);
        // Thread the new blocks so they are handed out in address order.
        for (size_t i = count; i-- > 0;) Free(chunk + i * blockSize_);
    }
    size_t blockSize_;
    size_t align_;
    size_t chunkBlocks_ = 64;
    Node* free_ = nullptr;
    std::vector<void*> chunks_;
};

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
