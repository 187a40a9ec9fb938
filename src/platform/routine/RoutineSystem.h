#pragma once
// Starts, stops and resumes timed routines. Installs itself into the live Engine on first use
// (hooks FixedRoutines, Routines, EndOfFrame and engine.onComponentHalted) and ends with it;
// RoutineSystem::Install() does it explicitly (the app does so at boot to fix the hook order).
//
// Ownership: every routine belongs to a component. Deactivating or destroying the component's
// object ends its routines at once (their frames are freed; a routine that is executing at that
// moment ends at its next wait). Disabling the component does not. A routine whose owner or
// host handle died is dropped, never resumed.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/routine/Routine.h"
#include "platform/routine/Wait.h"

namespace tt {

/// Runs the first step of `r` inside this call; returns its handle (not running once it ended).
/// An owner on an inactive object cannot run routines: nothing runs, a warning is logged.
RoutineHandle StartRoutine(Component& owner, Routine r, std::string name = {});
/// Stops every routine of `owner` (mid-wait routines are freed at once).
void StopAllRoutines(Component& owner);
/// Stops every routine of `owner` started with `name`.
void StopRoutine(Component& owner, std::string_view name);
void StopRoutine(RoutineHandle h);
/// Started, not finished, not stopped.
bool IsRunning(RoutineHandle h);
bool IsRunning(const Component& owner, std::string_view name);
/// Running routines of `owner` (all owners when null).
int RoutineCount(const Component* owner = nullptr);

class RoutineSystem {
public:
    /// Hooks the system into the live Engine now (otherwise the first StartRoutine does).
    static void Install();
    /// Live routines of the live Engine (for tests and stats).
    static size_t LiveCount();
};

}  // namespace tt
