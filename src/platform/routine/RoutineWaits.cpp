// Waits: a suspending routine parks its record on the list of its wait kind; signals (another
// routine's end, a tween's end) wake it for the current frame pass.

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/tween/Tweens.h"

namespace tt::routine_detail {

// Turns a coroutine's wait into something that can find its record again. Suspending notes the
// waiting coroutine and the wait kind and bumps the serial; an entry copies index, generation and
// that serial, so it no longer matches after a later suspension. Frame, step and predicate waits
// go on lists and timed ones into a wheel, while waits on a routine or tween reach ready_ only
// when their signal comes.
Record& Scheduler::Suspending(Routine::Handle h, WaitKind kind) {
    Record* rec = h.promise().record;
    TT_ASSERT(rec != nullptr, "a Routine must be started with StartRoutine before it can wait");
    rec->leaf = h;
    rec->wait = kind;
    ++rec->serial;
    return *rec;
}

void Scheduler::Park(Routine::Handle h, WaitKind kind, float seconds) {
    Record& rec = Suspending(h, kind);
    // Must follow Suspending, so that the entry carries the new serial.
    Entry e{IndexOf(rec), rec.generation, rec.serial, 0};
    const int64_t frame = Time::frameCount;
    switch (kind) {
        case WaitKind::NextFrame:
            e.stamp = frame + 1;
            nextFrame_.push_back(e);
            break;
        case WaitKind::EndOfFrame:
            // If this frame's end-of-frame pass is already marked, the wait moves on: in frame 10
            // the stamp is 11, otherwise 10.
            e.stamp = lastEndOfFrame_ == frame ? frame + 1 : frame;
            endOfFrame_.push_back(e);
            break;
        case WaitKind::FixedStep:
            e.stamp = fixedCount_ + 1;
            fixed_.push_back(e);
            break;
        case WaitKind::Seconds:
        case WaitKind::Realtime: {
            // The same choice against the routine pass, so even a zero-second wait begun during or
            // after it is held until the next frame.
            e.stamp = lastRoutines_ == frame ? frame + 1 : frame;
            const float now = kind == WaitKind::Seconds ? Time::time : Time::realtimeSinceStartup;
            TimerWheel& wheel = kind == WaitKind::Seconds ? gameTimers_ : realTimers_;
            // Negative seconds count as zero. The growing order_ keeps waits with equal deadlines
            // in the order they began.
            wheel.Add({now + std::max(seconds, 0.f), e.index, e.generation, e.serial, ++order_, e.stamp});
            break;
        }
        default:
            break;
    }
}

void Scheduler::ParkPredicate(Routine::Handle h, std::function<bool()> pred) {
    Record& rec = Suspending(h, WaitKind::Predicate);
    rec.C().pred = std::move(pred);
    predicates_.push_back({IndexOf(rec), rec.generation, rec.serial, 0});
}

// False means nothing was parked and the record is unchanged, because the target has ended or is
// already stopping.
bool Scheduler::ParkOnRoutine(Routine::Handle h, RoutineHandle other) {
    Record* target = Find(other);
    Record* self = h.promise().record;
    if (!target || target->stopRequested) return false;
    TT_ASSERT(target != self, "a routine cannot wait for its own end");
    Record& rec = Suspending(h, WaitKind::Signal);
    // No serial is stored; Finish reads the waiter's current one when the target ends.
    target->C().waiters.push_back({IndexOf(rec), rec.generation});
    return true;
}

bool Scheduler::ParkOnTween(Routine::Handle h, TweenId tween) {
    Record* self = h.promise().record;
    TT_ASSERT(self != nullptr, "a Routine must be started with StartRoutine before it can wait");
    const uint32_t index = IndexOf(*self);
    const uint32_t gen = self->generation;
    // The listener is registered before Suspending bumps the serial, so it takes the coming value:
    // 5 if the record now holds 4. If registration fails, the record is still untouched.
    const uint32_t serial = self->serial + 1;
    if (!Tweens::AddEndListener(tween, [index, gen, serial] {
            // The tween may end after the scheduler is gone; Get would create a new one here.
            if (Scheduler* s = Existing()) s->Wake(index, gen, serial);
        }))
        return false;
    Suspending(h, WaitKind::Signal);
    return true;
}

// A tween can outlive the routine that awaited it, so a signal that no longer matches the record's
// current wait is dropped.
void Scheduler::Wake(uint32_t index, uint32_t generation, uint32_t serial) {
    if (index >= records_.size()) return;
    const Record& rec = records_[index];
    if (!rec.inUse || rec.generation != generation || rec.serial != serial || rec.wait != WaitKind::Signal)
        return;
    ready_.push_back({index, generation, serial, 0});
}

void Park(Routine::Handle h, WaitKind kind, float seconds) {
    Scheduler::Get().Park(h, kind, seconds);
}
void ParkPredicate(Routine::Handle h, std::function<bool()> pred) {
    Scheduler::Get().ParkPredicate(h, std::move(pred));
}
bool ParkOnRoutine(Routine::Handle h, RoutineHandle other) {
    return Scheduler::Get().ParkOnRoutine(h, other);
}
bool ParkOnTween(Routine::Handle h, TweenId tween) {
    return Scheduler::Get().ParkOnTween(h, tween);
}

}  // namespace tt::routine_detail
