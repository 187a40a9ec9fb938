#include "platform/routine/RoutineSystem.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/SlotTable.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineRecord.h"
#include "platform/routine/TimerWheel.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tweens.h"

namespace tt {

namespace routine_detail {

namespace {

struct Entry {
    uint32_t index;
    uint32_t generation;
    uint32_t serial;
    int64_t stamp;  // frame or fixed-step number from which it may resume
};

class Scheduler;
Scheduler* gScheduler = nullptr;

class Scheduler {
public:
    Scheduler() { gScheduler = this; }
    ~Scheduler() {
        static_assert(sizeof(Record) == 64);
        // Frames left here belong to owners that were never halted; free them quietly.
        for (size_t i = 1; i < records_.size(); ++i)
            if (records_[i].inUse && records_[i].top) records_[i].top.destroy();
        if (gScheduler == this) gScheduler = nullptr;
    }

    static Scheduler& Get() {
        if (gScheduler) return *gScheduler;
        Engine& engine = Engine::Get();
        auto owned = std::make_shared<Scheduler>();
        Scheduler* s = owned.get();
        engine.AddHook(FramePhase::FixedRoutines, [s] { s->RunFixed(); });
        engine.AddHook(FramePhase::Routines, [s] { s->RunRoutines(); });
        engine.AddHook(FramePhase::EndOfFrame, [s] { s->RunEndOfFrame(); });
        // The halt listener owns the scheduler: it lives exactly as long as the engine.
        engine.onComponentHalted.push_back([owned](Component& c) { owned->StopAll(c.id().Packed()); });
        return *s;
    }
    static Scheduler* Existing() { return gScheduler; }

    // ---- start / stop ----

    RoutineHandle Start(Component& owner, Routine r, std::string name) {
        if (!r) return {};
        GameObject* go = owner.gameObject();
        if (!go || !go->activeInHierarchy()) {
            Log::Warning("routine \"" + name + "\" not started: \"" + (go ? go->name : std::string("?")) +
                         "\" is inactive");
            return {};  // `r` frees the frame
        }
        const uint32_t index = records_.Acquire();
        Record& rec = records_[index];
        rec.selfIndex = index;
        rec.top = rec.leaf = r.Release();
        rec.top.promise().record = &rec;
        rec.owner = owner.id();
        if (!name.empty()) rec.C().name = std::move(name);
        LinkOwner(index, owner.id().Packed());
        const RoutineHandle h{index, rec.generation};
        Resume(index);
        return h;
    }

    void StopAll(uint64_t ownerKey) {
        auto it = ownerHead_.find(ownerKey);
        if (it == ownerHead_.end()) return;
        std::vector<RoutineHandle> found;
        for (int32_t i = it->second; i >= 0; i = records_[static_cast<size_t>(i)].ownerNext)
            found.push_back({static_cast<uint32_t>(i), records_[static_cast<size_t>(i)].generation});
        for (RoutineHandle h : found) Stop(h);
    }

    void StopNamed(uint64_t ownerKey, std::string_view name) {
        auto it = ownerHead_.find(ownerKey);
        if (it == ownerHead_.end()) return;
        std::vector<RoutineHandle> found;
        for (int32_t i = it->second; i >= 0; i = records_[static_cast<size_t>(i)].ownerNext)
            if (records_[static_cast<size_t>(i)].NameIs(name))
                found.push_back({static_cast<uint32_t>(i), records_[static_cast<size_t>(i)].generation});
        for (RoutineHandle h : found) Stop(h);
    }

    void Stop(RoutineHandle h) {
        Record* rec = Find(h);
        if (!rec || rec->stopRequested) return;
        if (rec->executing) {
            // It is on the call stack: it ends when it next suspends.
            rec->stopRequested = true;
            return;
        }
        Finish(h.index);
    }

    bool IsRunning(RoutineHandle h) const {
        const Record* rec = Find(h);
        return rec && !rec->stopRequested;
    }

    bool IsRunningNamed(uint64_t ownerKey, std::string_view name) const {
        auto it = ownerHead_.find(ownerKey);
        if (it == ownerHead_.end()) return false;
        for (int32_t i = it->second; i >= 0; i = records_[static_cast<size_t>(i)].ownerNext) {
            const Record& r = records_[static_cast<size_t>(i)];
            if (r.NameIs(name) && !r.stopRequested) return true;
        }
        return false;
    }

    int Count(const Component* owner) const {
        if (!owner) return static_cast<int>(Live());
        auto it = ownerHead_.find(owner->id().Packed());
        int n = 0;
        for (int32_t i = it == ownerHead_.end() ? -1 : it->second; i >= 0;
             i = records_[static_cast<size_t>(i)].ownerNext)
            n += records_[static_cast<size_t>(i)].stopRequested ? 0 : 1;
        return n;
    }

    size_t Live() const { return records_.live(); }

    // ---- parking (called from await_suspend) ----

    Record& Suspending(Routine::Handle h, WaitKind kind) {
        Record* rec = h.promise().record;
        TT_ASSERT(rec != nullptr, "a Routine must be started with StartRoutine before it can wait");
        rec->leaf = h;
        rec->wait = kind;
        ++rec->serial;
        return *rec;
    }

    void Park(Routine::Handle h, WaitKind kind, float seconds) {
        Record& rec = Suspending(h, kind);
        Entry e{IndexOf(rec), rec.generation, rec.serial, 0};
        const int64_t frame = Time::frameCount;
        switch (kind) {
            case WaitKind::NextFrame:
                e.stamp = frame + 1;
                nextFrame_.push_back(e);
                break;
            case WaitKind::EndOfFrame:
                e.stamp = lastEndOfFrame_ == frame ? frame + 1 : frame;
                endOfFrame_.push_back(e);
                break;
            case WaitKind::FixedStep:
                e.stamp = fixedCount_ + 1;
                fixed_.push_back(e);
                break;
            case WaitKind::Seconds:
            case WaitKind::Realtime: {
                e.stamp = lastRoutines_ == frame ? frame + 1 : frame;
                const float now = kind == WaitKind::Seconds ? Time::time : Time::realtimeSinceStartup;
                TimerWheel& wheel = kind == WaitKind::Seconds ? gameTimers_ : realTimers_;
                wheel.Add({now + std::max(seconds, 0.f), e.index, e.generation, e.serial, ++order_, e.stamp});
                break;
            }
            default:
                break;
        }
    }

    void ParkPredicate(Routine::Handle h, std::function<bool()> pred) {
        Record& rec = Suspending(h, WaitKind::Predicate);
        rec.C().pred = std::move(pred);
        predicates_.push_back({IndexOf(rec), rec.generation, rec.serial, 0});
    }

    bool ParkOnRoutine(Routine::Handle h, RoutineHandle other) {
        Record* target = Find(other);
        Record* self = h.promise().record;
        if (!target || target->stopRequested) return false;
        TT_ASSERT(target != self, "a routine cannot wait for its own end");
        Record& rec = Suspending(h, WaitKind::Signal);
        target->C().waiters.push_back({IndexOf(rec), rec.generation});
        return true;
    }

    bool ParkOnTween(Routine::Handle h, TweenId tween) {
        Record* self = h.promise().record;
        TT_ASSERT(self != nullptr, "a Routine must be started with StartRoutine before it can wait");
        const uint32_t index = IndexOf(*self);
        const uint32_t gen = self->generation;
        const uint32_t serial = self->serial + 1;
        if (!Tweens::AddEndListener(tween, [index, gen, serial] {
                if (Scheduler* s = Existing()) s->Wake(index, gen, serial);
            }))
            return false;
        Suspending(h, WaitKind::Signal);
        return true;
    }

    // ---- frame phases ----

    void RunFixed() {
        ++fixedCount_;
        RunList(fixed_, fixedCount_);
    }

    void RunRoutines() {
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

    void RunEndOfFrame() {
        lastEndOfFrame_ = Time::frameCount;
        RunList(endOfFrame_, Time::frameCount);
    }

    void Wake(uint32_t index, uint32_t generation, uint32_t serial) {
        if (index >= records_.size()) return;
        const Record& rec = records_[index];
        if (!rec.inUse || rec.generation != generation || rec.serial != serial ||
            rec.wait != WaitKind::Signal)
            return;
        ready_.push_back({index, generation, serial, 0});
    }

private:
    uint32_t IndexOf(const Record& rec) const { return static_cast<uint32_t>(rec.selfIndex); }

    Record* Find(RoutineHandle h) { return records_.Find(h.index, h.generation); }
    const Record* Find(RoutineHandle h) const { return const_cast<Scheduler*>(this)->Find(h); }

    Record* Valid(const Entry& e) {
        Record& r = records_[e.index];
        return r.inUse && r.generation == e.generation && r.serial == e.serial && !r.executing ? &r : nullptr;
    }

    // Entries due at `now` resume in order; the rest stay for later.
    void RunList(std::vector<Entry>& list, int64_t now) {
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

    void RunTimers(TimerWheel& wheel, const std::vector<Timer>& due, int64_t frame) {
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
            wheel.EraseIf([this](const Timer& t) {
                return !Valid({t.index, t.generation, t.serial, t.stamp});
            });
    }

    static void PrefetchTwoLines(const void* p) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(p);
        __builtin_prefetch(p);
        __builtin_prefetch(reinterpret_cast<const void*>(at + 64));
    }

    bool OwnerAlive(const Record& rec) const {
        if (!Object::Resolve(rec.owner)) return false;
        for (Routine::Handle h = rec.leaf; h; h = h.promise().parent) {
            const ObjectId host = h.promise().host;
            if (host.index != 0 && host != rec.owner && !Object::Resolve(host)) return false;
        }
        return true;
    }

    void Resume(uint32_t index) {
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

    // Frees the frame (and every nested one) and releases the routines awaiting this one.
    void Finish(uint32_t index) {
        Record& rec = records_[index];
        if (!rec.inUse) return;
        Routine::Handle top = rec.top;
        std::vector<RoutineHandle> waiters;
        if (rec.cold) waiters = std::move(rec.cold->waiters);
        // Destroyed after the frame: a predicate's captures may be in use until then.
        std::unique_ptr<Record::Cold> cold = std::move(rec.cold);
        UnlinkOwner(index);
        rec.stopRequested = false;
        rec.executing = false;
        rec.wait = WaitKind::None;
        rec.top = rec.leaf = {};
        records_.Release(index);
        // Destructors of the routine's locals may start or stop routines: the slot is already free.
        if (top) top.destroy();
        for (RoutineHandle w : waiters)
            if (Record* r = Find(w); r && r->wait == WaitKind::Signal)
                ready_.push_back({w.index, w.generation, r->serial, 0});
    }

    void LinkOwner(uint32_t index, uint64_t key) {
        Record& rec = records_[index];
        rec.ownerKey = key;
        rec.ownerPrev = -1;
        rec.ownerNext = -1;
        auto [it, fresh] = ownerHead_.try_emplace(key, static_cast<int32_t>(index));
        if (!fresh) {
            rec.ownerNext = it->second;
            records_[static_cast<size_t>(it->second)].ownerPrev = static_cast<int32_t>(index);
            it->second = static_cast<int32_t>(index);
        }
    }

    void UnlinkOwner(uint32_t index) {
        Record& rec = records_[index];
        if (rec.ownerPrev >= 0)
            records_[static_cast<size_t>(rec.ownerPrev)].ownerNext = rec.ownerNext;
        else if (rec.ownerNext >= 0)
            ownerHead_[rec.ownerKey] = rec.ownerNext;
        else
            ownerHead_.erase(rec.ownerKey);
        if (rec.ownerNext >= 0) records_[static_cast<size_t>(rec.ownerNext)].ownerPrev = rec.ownerPrev;
        rec.ownerPrev = rec.ownerNext = -1;
    }

    StableSlotTable<Record> records_;  // stable addresses: promises point at their record
    std::unordered_map<uint64_t, int32_t> ownerHead_;
    std::vector<Entry> nextFrame_, endOfFrame_, fixed_, predicates_, ready_;
    TimerWheel gameTimers_, realTimers_;
    std::vector<Timer> dueGame_, dueReal_;
    uint64_t order_ = 0;
    int64_t fixedCount_ = 0;
    int64_t lastRoutines_ = -1;
    int64_t lastEndOfFrame_ = -1;
};

}  // namespace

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
bool IsRunning(RoutineHandle h) {
    Scheduler* s = Scheduler::Existing();
    return s && s->IsRunning(h);
}

}  // namespace routine_detail

// ---- public API ----

using routine_detail::Scheduler;

RoutineHandle StartRoutine(Component& owner, Routine r, std::string name) {
    return Scheduler::Get().Start(owner, std::move(r), std::move(name));
}
void StopAllRoutines(Component& owner) {
    if (Scheduler* s = Scheduler::Existing()) s->StopAll(owner.id().Packed());
}
void StopRoutine(Component& owner, std::string_view name) {
    if (Scheduler* s = Scheduler::Existing()) s->StopNamed(owner.id().Packed(), name);
}
void StopRoutine(RoutineHandle h) {
    if (Scheduler* s = Scheduler::Existing()) s->Stop(h);
}
bool IsRunning(RoutineHandle h) {
    return routine_detail::IsRunning(h);
}
bool IsRunning(const Component& owner, std::string_view name) {
    Scheduler* s = Scheduler::Existing();
    return s && s->IsRunningNamed(owner.id().Packed(), name);
}
int RoutineCount(const Component* owner) {
    Scheduler* s = Scheduler::Existing();
    return s ? s->Count(owner) : 0;
}
void RoutineSystem::Install() {
    Scheduler::Get();
}
size_t RoutineSystem::LiveCount() {
    Scheduler* s = Scheduler::Existing();
    return s ? s->Live() : 0;
}

}  // namespace tt
