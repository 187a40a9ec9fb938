#pragma once
// Generation-checked slots behind the engine's handles (objects, routines, tweens, physics and
// nav records). A handle is (index, generation); index 0 is the null handle and never handed out.
// Freeing a slot bumps its generation, so every handle to it stops resolving before the index is
// handed out again.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/StableArray.h"

namespace tt {

/// A slot carries its own generation and in-use flag, next to the data a lookup goes on to read.
template <class T>
concept SlotRecord = requires(T& t) {
    { t.generation } -> std::convertible_to<uint32_t>;
    { t.inUse } -> std::convertible_to<bool>;
};

/// `Storage` is a std::vector (contiguous; slots move when it grows) or a StableArray (slots
/// never move, for records that other structures point at).
template <SlotRecord T, class Storage = std::vector<T>>
class SlotTable {
public:
    constexpr SlotTable() = default;
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    /// A slot in use, reset to a default T that keeps its generation. Reuses the most recently
    /// freed index first.
    uint32_t Acquire() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = Append();
        }
        T& s = slots_[index];
        const uint32_t generation = s.generation;
        s = T{};
        s.generation = generation;
        s.inUse = true;
        ++live_;
        return index;
    }

    /// Ends a slot in use: its handles stop resolving and the index goes back to the free list.
    /// The caller clears what the slot still holds (a default T is put in on the next Acquire).
    void Release(uint32_t index) {
        T& s = slots_[index];
        TT_ASSERT(index != 0 && s.inUse, "releasing a slot that is not in use");
        s.inUse = false;
        // Generation 0 is never handed out, so a wrapped counter cannot revive an old handle.
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(index);
        --live_;
    }

    /// The slot in use behind (index, generation), or null; costs a bounds test, a load and a compare.
    T* Find(uint32_t index, uint32_t generation) {
        if (index == 0 || index >= slots_.size()) return nullptr;
        T& s = slots_[index];
        return s.inUse && s.generation == generation ? &s : nullptr;
    }
    const T* Find(uint32_t index, uint32_t generation) const {
        return const_cast<SlotTable*>(this)->Find(index, generation);
    }

    /// Any slot by index, in use or not (index < size()).
    T& operator[](size_t index) { return slots_[index]; }
    const T& operator[](size_t index) const { return slots_[index]; }
    /// Slots ever made, the null slot included; walk 1..size() - 1 to visit them all.
    size_t size() const { return slots_.size(); }
    /// Slots in use.
    size_t live() const { return live_; }

private:
    [[gnu::noinline]] uint32_t Append() {
        if (slots_.size() == 0) slots_.emplace_back();  // the null handle
        slots_.emplace_back();
        return static_cast<uint32_t>(slots_.size() - 1);
    }

    Storage slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

/// A slot table whose slots never move: pointers into it survive growth inside callbacks.
template <SlotRecord T, size_t kChunk = 1024>
using StableSlotTable = SlotTable<T, StableArray<T, kChunk>>;

}  // namespace tt
