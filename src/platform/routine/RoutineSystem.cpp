// The scheduler's life with the engine, its queries, and the public API.

#include "platform/routine/RoutineSystem.h"

#include <memory>

#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace routine_detail {

// Creates the scheduler on first use, ties its life to the engine and answers queries by handle or
// by walking an owner's list. In the public API, starting a routine or installing creates the
// scheduler if needed; stops and queries use only an existing one and otherwise do nothing or
// report false or zero. They share gScheduler, which the constructor sets and the destructor
// clears.
Scheduler* gScheduler = nullptr;

Scheduler::Scheduler() {
    gScheduler = this;
}

Scheduler::~Scheduler() {
    // With 64-byte alignment, one byte too many would grow a record to 128 bytes; the build fails
    // instead.
    static_assert(sizeof(Record) == 64);
    // Frames left here belong to owners that were never halted; free them quietly.
    for (size_t i = 1; i < records_.size(); ++i)
        if (records_[i].inUse && records_[i].top) records_[i].top.destroy();
    // A scheduler constructed later has already replaced the pointer, and its entry must stay.
    if (gScheduler == this) gScheduler = nullptr;
}

Scheduler& Scheduler::Create() {
    Engine& engine = Engine::Get();
    auto owned = std::make_shared<Scheduler>();
    Scheduler* s = owned.get();
    // The frame hooks hold a plain pointer and do not keep the scheduler alive; they rely on the
    // shared pointer in the halt listener below.
    engine.AddHook(FramePhase::FixedRoutines, [s] { s->RunFixed(); });
    engine.AddHook(FramePhase::Routines, [s] { s->RunRoutines(); });
    engine.AddHook(FramePhase::EndOfFrame, [s] { s->RunEndOfFrame(); });
    // The halt listener owns the scheduler: it lives exactly as long as the engine.
    engine.onComponentHalted.push_back([owned](Component& c) { owned->StopAll(c.id().Packed()); });
    return *s;
}

// A routine told to stop while executing keeps its record for now, but already counts as not
// running.
bool Scheduler::IsRunning(RoutineHandle h) const {
    const Record* rec = Find(h);
    return rec && !rec->stopRequested;
}

bool Scheduler::IsRunningNamed(uint64_t ownerKey, std::string_view name) const {
    auto it = ownerHead_.find(ownerKey);
    if (it == ownerHead_.end()) return false;
    for (int32_t i = it->second; i >= 0; i = records_[static_cast<size_t>(i)].ownerNext) {
        const Record& r = records_[static_cast<size_t>(i)];
        // A match that is stopping does not end the search, as another routine of the same name
        // may still be running.
        if (r.NameIs(name) && !r.stopRequested) return true;
    }
    return false;
}

int Scheduler::Count(const Component* owner) const {
    if (!owner) return static_cast<int>(Live());
    auto it = ownerHead_.find(owner->id().Packed());
    // An owner without routines has no map entry, so the walk starts at -1 and gives 0. Three
    // linked routines, one of them with a stop requested, give 2.
    int n = 0;
    for (int32_t i = it == ownerHead_.end() ? -1 : it->second; i >= 0;
         i = records_[static_cast<size_t>(i)].ownerNext)
        n += records_[static_cast<size_t>(i)].stopRequested ? 0 : 1;
    return n;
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
// Only the creation inside Get matters here; a repeated call finds the scheduler and adds no
// second set of hooks.
void RoutineSystem::Install() {
    Scheduler::Get();
}
size_t RoutineSystem::LiveCount() {
    Scheduler* s = Scheduler::Existing();
    return s ? s->Live() : 0;
}

}  // namespace tt
