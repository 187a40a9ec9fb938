#pragma once
// Fixed-size blocks carved from growing chunks, for things made and freed in large numbers
// (soldiers' objects and components, routine frames). Blocks of one pool sit next to each other,
// so a walk over thousands of them streams through memory instead of jumping around the heap.

#include <cstddef>
#include <new>
#include <vector>

namespace tt {

class BlockPool {
public:
    /// Blocks of `blockSize` bytes (rounded up to `align`, at least a pointer) aligned to `align`.
    BlockPool(size_t blockSize, size_t align) : blockSize_(RoundUp(blockSize, align)), align_(align) {}
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    /// Returns every chunk; blocks still handed out dangle.
    ~BlockPool() {
        for (void* c : chunks_) ::operator delete(c, std::align_val_t(align_));
    }

    /// A block; the most recently freed first, else the next one in address order.
    void* Alloc() {
        if (free_) {
            Node* n = free_;
            free_ = n->next;
            return n;
        }
        if (next_ == end_) Grow();
        void* p = next_;
        next_ += blockSize_;
        return p;
    }
    /// Gives a block from Alloc back to this pool.
    void Free(void* p) {
        Node* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
    }
    size_t blockSize() const { return blockSize_; }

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
        chunkBlocks_ = chunkBlocks_ < kMaxChunkBlocks ? chunkBlocks_ * 2 : chunkBlocks_;
        char* chunk = static_cast<char*>(::operator new(blockSize_* count, std::align_val_t(align_)));
        chunks_.push_back(chunk);
        // Carved as handed out, not threaded onto the free list up front: the pages of a chunk's
        // unused tail (up to thousands of blocks) are then never touched and never resident.
        next_ = chunk;
        end_ = chunk + blockSize_ * count;
    }
    static constexpr size_t kMaxChunkBlocks = 4096;
    size_t blockSize_;
    size_t align_;
    size_t chunkBlocks_ = 64;
    Node* free_ = nullptr;
    char* next_ = nullptr;  // the newest chunk's first block never handed out
    char* end_ = nullptr;
    std::vector<void*> chunks_;
};

}  // namespace tt
