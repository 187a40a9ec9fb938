#pragma once
// The scheduler behind RoutineSystem.h, shared by the routine module's own source files. Its
// concepts live one to a file: starting, stopping and owners (RoutineStart.cpp), waits and
// wake-ups (RoutineWaits.cpp), the frame pass (RoutineFrame.cpp), and its life and queries
// (RoutineSystem.cpp). The frame pass keeps every call it makes per resume in its own file so
// the compiler can inline them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/SlotTable.h"
#include "platform/routine/RoutineRecord.h"
#include "platform/routine/TimerWheel.h"

namespace tt {
class Component;
}

namespace tt::routine_detail {

struct Entry {
    uint32_t index;
    uint32_t generation;
    uint32_t serial;
    int64_t stamp;  // frame or fixed-step number from which it may resume
};

class Scheduler;
extern Scheduler* gScheduler;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    /// The live engine's scheduler, hooked into it on first use.
    static Scheduler& Get() { return gScheduler ? *gScheduler : Create(); }
    static Scheduler* Existing() { return gScheduler; }

    // ---- start / stop ----
    RoutineHandle Start(Component& owner, Routine r, std::string name);
    void StopAll(uint64_t ownerKey);
    void StopNamed(uint64_t ownerKey, std::string_view name);
    void Stop(RoutineHandle h);

    // ---- queries ----
    bool IsRunning(RoutineHandle h) const;
    bool IsRunningNamed(uint64_t ownerKey, std::string_view name) const;
    int Count(const Component* owner) const;
    size_t Live() const { return records_.live(); }

    // ---- parking (called from await_suspend) ----
    void Park(Routine::Handle h, WaitKind kind, float seconds);
    void ParkPredicate(Routine::Handle h, std::function<bool()> pred);
    bool ParkOnRoutine(Routine::Handle h, RoutineHandle other);
    bool ParkOnTween(Routine::Handle h, TweenId tween);
    void Wake(uint32_t index, uint32_t generation, uint32_t serial);

    // ---- frame phases ----
    void RunFixed();
    void RunRoutines();
    void RunEndOfFrame();

private:
    static Scheduler& Create();

    uint32_t IndexOf(const Record& rec) const { return static_cast<uint32_t>(rec.selfIndex); }
    Record* Find(RoutineHandle h) { return records_.Find(h.index, h.generation); }
    const Record* Find(RoutineHandle h) const { return const_cast<Scheduler*>(this)->Find(h); }
    Record* Valid(const Entry& e) {
        Record& r = records_[e.index];
        return r.inUse && r.generation == e.generation && r.serial == e.serial && !r.executing ? &r : nullptr;
    }

    Record& Suspending(Routine::Handle h, WaitKind kind);
    void RunList(std::vector<Entry>& list, int64_t now);
    void RunTimers(TimerWheel& wheel, const std::vector<Timer>& due, int64_t frame);
    bool OwnerAlive(const Record& rec) const;
    void Resume(uint32_t index);
    void Finish(uint32_t index);
    void LinkOwner(uint32_t index, uint64_t key);
    void UnlinkOwner(uint32_t index);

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

}  // namespace tt::routine_detail
