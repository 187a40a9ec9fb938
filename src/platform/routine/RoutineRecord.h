#pragma once
// The scheduler's record of one started routine, shared by the routine module's own source files
// (the coroutine plumbing moves a record's leaf); game code uses RoutineSystem.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Object.h"

namespace tt::routine_detail {

// One cache line each: a resume reads its record from a single line.
struct alignas(64) Record {
    uint32_t selfIndex = 0;
    uint32_t generation = 1;
    uint32_t serial = 0;  // bumped at every suspension; wait entries carry it
    bool inUse = false;
    bool executing = false;
    bool stopRequested = false;
    WaitKind wait = WaitKind::None;
    Routine::Handle top, leaf;
    ObjectId owner;
    uint64_t ownerKey = 0;
    int32_t ownerPrev = -1, ownerNext = -1;
    // Rarely used parts, out of the per-frame walk.
    struct Cold {
        std::string name;
        std::function<bool()> pred;
        std::vector<RoutineHandle> waiters;  // routines awaiting this one's end
    };
    std::unique_ptr<Cold> cold;
    Cold& C() {
        if (!cold) cold = std::make_unique<Cold>();
        return *cold;
    }
    bool NameIs(std::string_view n) const { return cold ? cold->name == n : n.empty(); }
};

}  // namespace tt::routine_detail
