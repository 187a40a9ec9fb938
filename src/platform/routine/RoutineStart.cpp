// Starting and stopping routines, and the per-owner lists that find them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Engine.h"

namespace tt::routine_detail {

// Starting gives a record slot the coroutine frame, links it into its owner's list and runs the
// first step inside the call. The owner lists are threaded through the records by index, with
// ownerHead_ holding the first one, so stopping by owner or name walks a single list. A stop goes
// on to Finish, or only flags the routine if it is executing. Finish frees the slot, then the
// frame, and last queues the routines that awaited this one in ready_.
RoutineHandle Scheduler::Start(Component& owner, Routine r, std::string name) {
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
    // Waits find their record through this pointer, so it has to be set before Resume runs the
    // first step.
    rec.top.promise().record = &rec;
    rec.owner = owner.id();
    if (!name.empty()) rec.C().name = std::move(name);
    LinkOwner(index, owner.id().Packed());
    // Built before Resume, because the first step may run to the end and release the slot.
    const RoutineHandle h{index, rec.generation};
    Resume(index);
    return h;
}

void Scheduler::StopAll(uint64_t ownerKey) {
    auto it = ownerHead_.find(ownerKey);
    if (it == ownerHead_.end()) return;
    // Handles are gathered first: Stop unlinks records, and destructors it runs may change the
    // list during a walk. A routine that has ended by its turn is skipped by Stop's Find.
    std::vector<RoutineHandle> found;
    for (int32_t i = it->second; i >= 0; i = records_[static_cast<size_t>(i)].ownerNext)
        found.push_back({static_cast<uint32_t>(i), records_[static_cast<size_t>(i)].generation});
    for (RoutineHandle h : found) Stop(h);
}

// Names need not be unique, so every match is stopped; an empty name matches the owner's unnamed
// routines.
void Scheduler::StopNamed(uint64_t ownerKey, std::string_view name) {
    auto it = ownerHead_.find(ownerKey);
    if (it == ownerHead_.end()) return;
    std::vector<RoutineHandle> found;
    for (int32_t i = it->second; i >= 0; i = records_[static_cast<size_t>(i)].ownerNext)
        if (records_[static_cast<size_t>(i)].NameIs(name))
            found.push_back({static_cast<uint32_t>(i), records_[static_cast<size_t>(i)].generation});
    for (RoutineHandle h : found) Stop(h);
}

void Scheduler::Stop(RoutineHandle h) {
    Record* rec = Find(h);
    if (!rec || rec->stopRequested) return;
    if (rec->executing) {
        // It is on the call stack: it ends when it next suspends.
        rec->stopRequested = true;
        return;
    }
    Finish(h.index);
}

// Frees the frame (and every nested one) and releases the routines awaiting this one.
void Scheduler::Finish(uint32_t index) {
    Record& rec = records_[index];
    if (!rec.inUse) return;
    // What is needed later is taken out before Release, since a routine started by a destructor
    // may reuse this slot.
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

// New records go in at the head. With 5 as head, linking 8 gives 8 -> 5: the map holds 8, and 5's
// ownerPrev becomes 8.
void Scheduler::LinkOwner(uint32_t index, uint64_t key) {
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

// In 8 -> 5 -> 3, removing 5 joins 8 and 3, while removing 8 makes 5 the head. Removing the last
// record erases the key, so a found key has at least one routine.
void Scheduler::UnlinkOwner(uint32_t index) {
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

}  // namespace tt::routine_detail
