#pragma once
// Timed waits of the routine scheduler, bucketed by deadline: a ring of 1/64 s slots covering the
// current and the next 8 s block, and one bucket per 8 s block beyond. A wait costs a push into
// its slot; a pass reads only the slots it reaches, front to back, so the cost per frame follows
// the number of waits that end, not the number of waits.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

namespace tt::routine_detail {

struct Timer {
    float deadline;
    uint32_t index;
    uint32_t generation;
    uint32_t serial;
    uint64_t order;  // ties resume in the order the waits began
    int64_t stamp;   // frame from which it may resume

    bool operator<(const Timer& o) const {
        return deadline != o.deadline ? deadline < o.deadline : order < o.order;
    }
};

class TimerWheel {
public:
    static constexpr float kTicksPerSecond = 64.f;

    void Add(const Timer& t) {
        int64_t tick = TickOf(t.deadline);
        if (tick <= cursor_) {
            tick = cursor_;
            cursorSorted_ = false;
        }
        ++count_;
        if (BlockOf(tick) <= BlockOf(cursor_) + 1) {
            std::vector<Timer>& slot = Fill(Slot(tick));
            slot.push_back(t);
            // A slot fills over many frames; its next lines are long out of cache by then.
            __builtin_prefetch(
                reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(slot.data() + slot.size()) + 128),
                1);
            ++ringCount_;
        } else {
            far_[BlockOf(tick)].push_back(t);
        }
    }

    /// Appends every wait whose deadline is at most `now`, ordered by deadline, then by `order`,
    /// and removes them.
    void TakeDue(float now, std::vector<Timer>& out) {
        const int64_t target = TickOf(now);
        while (cursor_ < target) {
            if (ringCount_ == 0) {
                // Nothing near: jump to the next far block, or to the target.
                const int64_t next =
                    far_.empty() ? target : std::min(target, far_.begin()->first << kBlockBits);
                MoveCursor(std::max(next, cursor_ + 1));
                continue;
            }
            std::vector<Timer>& slot = Slot(cursor_);
            const size_t from = out.size();
            out.insert(out.end(), slot.begin() + static_cast<std::ptrdiff_t>(head_), slot.end());
            if (!cursorSorted_) Sort(out.data() + from, out.data() + out.size());
            Taken(slot.size() - head_);
            slot.clear();
            MoveCursor(cursor_ + 1);
        }
        // The slot `now` falls in is due only up to `now`: keep it sorted and take its front.
        std::vector<Timer>& slot = Slot(cursor_);
        if (head_ == slot.size()) return;
        if (!cursorSorted_) {
            Sort(slot.data() + head_, slot.data() + slot.size());
            cursorSorted_ = true;
        }
        size_t end = head_;
        while (end < slot.size() && slot[end].deadline <= now) ++end;
        out.insert(out.end(), slot.begin() + static_cast<std::ptrdiff_t>(head_),
                   slot.begin() + static_cast<std::ptrdiff_t>(end));
        Taken(end - head_);
        head_ = end;
    }

    /// Waits held (including those of routines that ended since).
    size_t size() const { return count_; }

    /// Drops the waits `dead` says no routine is waiting on any more.
    template <class Dead>
    void EraseIf(Dead dead) {
        std::vector<Timer>& cur = Slot(cursor_);
        cur.erase(cur.begin(), cur.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
        ringCount_ = 0;
        for (std::vector<Timer>& slot : ring_) {
            std::erase_if(slot, dead);
            ringCount_ += slot.size();
        }
        count_ = ringCount_;
        for (auto it = far_.begin(); it != far_.end();) {
            std::erase_if(it->second, dead);
            count_ += it->second.size();
            it = it->second.empty() ? far_.erase(it) : std::next(it);
        }
    }

private:
    static constexpr int kBlockBits = 9;  // 512 slots, 8 s a block
    static constexpr size_t kRing = size_t{2} << kBlockBits;
    // Far enough never to be reached, small enough that block arithmetic cannot overflow.
    static constexpr int64_t kNever = int64_t{1} << 52;

    static int64_t TickOf(float seconds) {
        const float scaled = seconds * kTicksPerSecond;             // exact: a power of two
        if (!(scaled < static_cast<float>(kNever))) return kNever;  // also NaN: never due
        if (scaled <= -static_cast<float>(kNever)) return -kNever;
        return static_cast<int64_t>(std::floor(scaled));
    }
    static int64_t BlockOf(int64_t tick) { return tick >> kBlockBits; }
    std::vector<Timer>& Slot(int64_t tick) { return ring_[static_cast<size_t>(tick) & (kRing - 1)]; }

    // Orders by deadline, then by `order`. A slot normally holds its waits in the order they
    // began; then a stable radix sort on the deadline alone gives that order in linear time.
    void Sort(Timer* first, Timer* last) {
        const size_t n = static_cast<size_t>(last - first);
        if (n < 2) return;
        bool inOrder = n >= 64 && n <= UINT32_MAX;
        uint32_t lo = UINT32_MAX, hi = 0;
        for (size_t i = 0; inOrder && i < n; ++i) {
            const uint32_t bits = std::bit_cast<uint32_t>(first[i].deadline);
            lo = std::min(lo, bits);
            hi = std::max(hi, bits);
            // A non-negative float's bits order as the float does.
            inOrder = bits < 0x80000000u && (i == 0 || first[i - 1].order < first[i].order);
        }
        if (!inOrder) return std::sort(first, last);
        const int width = std::bit_width(hi - lo);
        if (width == 0) return;
        keys_.resize(n);
        spare_.resize(n);
        for (size_t i = 0; i < n; ++i)
            keys_[i] = uint64_t{std::bit_cast<uint32_t>(first[i].deadline) - lo} << 32 | i;
        for (int shift = 32; shift < 32 + width; shift += 8) {
            size_t count[257] = {};
            for (uint64_t k : keys_) ++count[((k >> shift) & 0xff) + 1];
            for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
            for (uint64_t k : keys_) spare_[count[(k >> shift) & 0xff]++] = k;
            keys_.swap(spare_);
        }
        sorted_.resize(n);
        for (size_t i = 0; i < n; ++i) sorted_[i] = first[keys_[i] & 0xffffffffu];
        std::copy(sorted_.begin(), sorted_.end(), first);
    }

    // Slots that fill take the buffer emptied last, still in cache, so only the few slots in use
    // hold memory.
    std::vector<Timer>& Fill(std::vector<Timer>& slot) {
        if (slot.capacity() == 0 && !spares_.empty()) {
            slot.swap(spares_.back());
            spares_.pop_back();
        }
        return slot;
    }

    void Taken(size_t n) {
        ringCount_ -= n;
        count_ -= n;
    }

    // The cursor slot holds no waits any more; pulls the far blocks the ring now covers.
    void MoveCursor(int64_t tick) {
        std::vector<Timer>& old = Slot(cursor_);
        old.clear();
        if (old.capacity() > 0) old.swap(spares_.emplace_back());
        cursor_ = tick;
        head_ = 0;
        cursorSorted_ = false;
        while (!far_.empty() && far_.begin()->first <= BlockOf(cursor_) + 1) {
            for (const Timer& t : far_.begin()->second)
                Fill(Slot(std::max(TickOf(t.deadline), cursor_))).push_back(t);
            ringCount_ += far_.begin()->second.size();
            far_.erase(far_.begin());
        }
    }

    std::array<std::vector<Timer>, kRing> ring_;  // slot of tick t at t % kRing
    std::map<int64_t, std::vector<Timer>> far_;   // blocks past the ring's two
    int64_t cursor_ = 0;                          // earliest slot that may hold waits
    size_t head_ = 0;                             // waits at the front of the cursor slot already taken
    bool cursorSorted_ = false;
    size_t count_ = 0, ringCount_ = 0;
    std::vector<uint64_t> keys_, spare_;  // sort scratch
    std::vector<Timer> sorted_;
    std::vector<std::vector<Timer>> spares_;  // emptied slot buffers, last emptied at the back
};

}  // namespace tt::routine_detail
