// The coroutine plumbing: where a routine goes when a nested one ends or starts.

#include "platform/routine/Routine.h"

#include "platform/routine/RoutineRecord.h"

namespace tt {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && p.record && !p.record->stopRequested) {
        p.record->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& cp = child.promise();
    cp.parent = parent;
    cp.record = parent.promise().record;
    if (cp.record) cp.record->leaf = child;
    return child;
}

}  // namespace tt
