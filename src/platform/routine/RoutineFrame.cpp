// The per-frame pass. Every call made per resume (due lists, timers, the owner check, the resume
// itself) is defined in this file, so the compiler can inline the whole walk.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Object.h"

namespace tt::routine_detail {

namespace {

void PrefetchTwoLines(const void* p) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    __builtin_prefetch(p);
    __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
}

}  // namespace

void Scheduler::RunFixed() {
    ++fixedCount_;
    RunList(fixed_, fixedCount_);
}

void Scheduler::RunRoutines() {
    const int64_t frame = Time::frameCount;
    lastRoutines_ = frame;
    // Both due sets are taken before either resumes: waits begun in this pass stay for the next.
    // Swapped out while they run, so a pass started from a routine finds them empty.
    std::vector<Timer> dueGame, dueReal;
    dueGame.swap(dueGame_);
    dueReal.swap(dueReal_);
    gameTimers_.TakeDue(Time::time + 1e-6f, dueGame);
    realTimers_.TakeDue(Time::realtimeSinceStartup + 1e-6f, dueReal);
    RunTimers(gameTimers_, dueGame, frame);
    RunTimers(realTimers_, dueReal, frame);
    dueGame.clear();
    dueReal.clear();
    dueGame_.swap(dueGame);
    dueReal_.swap(dueReal);
    RunList(nextFrame_, frame);
    std::vector<Entry> preds, keep;
    preds.swap(predicates_);
    for (const Entry& e : preds) {
        Record* rec = Valid(e);
        if (!rec) continue;
        if (!OwnerAlive(*rec)) {
            Finish(e.index);
            continue;
        }
        // Moved out while it runs: the predicate may stop its own routine.
        std::function<bool()> pred = std::move(rec->C().pred);
        const bool met = !pred || pred();
        rec = Valid(e);
        if (!rec) continue;
        rec->C().pred = std::move(pred);
        if (met)
            Resume(e.index);
        else
            keep.push_back(e);
    }
    // Waits that began during this pass are tested from the next frame on, after these.
    keep.insert(keep.end(), predicates_.begin(), predicates_.end());
    predicates_.swap(keep);
    // Routines released by another's end or a tween: drained until none is left.
    while (!ready_.empty()) {
        std::vector<Entry> ready;
        ready.swap(ready_);
        for (const Entry& e : ready)
            if (Valid(e)) Resume(e.index);
    }
}

void Scheduler::RunEndOfFrame() {
    lastEndOfFrame_ = Time::frameCount;
    RunList(endOfFrame_, Time::frameCount);
}

// Entries due at `now` resume in order; the rest stay for later.
void Scheduler::RunList(std::vector<Entry>& list, int64_t now) {
    std::vector<Entry> due;
    due.swap(list);
    size_t keep = 0;
    for (size_t i = 0; i < due.size(); ++i) {
        const Entry e = due[i];
        if (e.stamp > now) {
            due[keep++] = e;
            continue;
        }
        if (Valid(e)) Resume(e.index);
    }
    // Waits registered while resuming went to `list`; the ones not yet due go before them.
    due.resize(keep);
    if (!due.empty()) {
        due.insert(due.end(), list.begin(), list.end());
        list.swap(due);
    }
}

void Scheduler::RunTimers(TimerWheel& wheel, const std::vector<Timer>& due, int64_t frame) {
    // Due order is deadline order, scattered in memory. Each batch is fetched first (records,
    // then frames and owners) in tight loops whose misses overlap, and then resumed.
    constexpr size_t kBatch = 128;
    ObjectId owners[kBatch];
    for (size_t from = 0; from < due.size(); from += kBatch) {
        const size_t to = std::min(due.size(), from + kBatch);
        for (size_t i = from; i < to; ++i) __builtin_prefetch(&records_[due[i].index]);
        size_t found = 0;
        for (size_t i = from; i < to; ++i) {
            const Record& rec = records_[due[i].index];
            if (!rec.inUse || rec.generation != due[i].generation || !rec.leaf) continue;
            PrefetchTwoLines(rec.leaf.address());
            owners[found++] = rec.owner;
        }
        // The owner's own fields sit past its base part: two lines.
        for (size_t i = 0; i < found; ++i)
            if (const Object* owner = Object::Resolve(owners[i])) PrefetchTwoLines(owner);
        for (size_t i = from; i < to; ++i) {
            const Timer& t = due[i];
            const Entry e{t.index, t.generation, t.serial, t.stamp};
            if (!Valid(e)) continue;
            if (e.stamp > frame) {
                wheel.Add(t);
                continue;
            }
            Resume(e.index);
        }
    }
    // Stopped routines leave dead waits behind; sweep once they dominate.
    if (wheel.size() > 64 && wheel.size() > 2 * Live())
        wheel.EraseIf([this](const Timer& t) { return !Valid({t.index, t.generation, t.serial, t.stamp}); });
}

bool Scheduler::OwnerAlive(const Record& rec) const {
    if (!Object::Resolve(rec.owner)) return false;
    for (Routine::Handle h = rec.leaf; h; h = h.promise().parent) {
        const ObjectId host = h.promise().host;
        if (host.index != 0 && host != rec.owner && !Object::Resolve(host)) return false;
    }
    return true;
}

void Scheduler::Resume(uint32_t index) {
    Record& rec = records_[index];
    if (!OwnerAlive(rec)) return Finish(index);
    rec.wait = WaitKind::None;
    if (rec.cold) rec.cold->pred = nullptr;
    rec.executing = true;
    rec.leaf.resume();
    Record& after = records_[index];
    after.executing = false;
    if (after.top.done() || after.stopRequested) Finish(index);
}

}  // namespace tt::routine_detail
