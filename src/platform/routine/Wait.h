#pragma once
// What a routine can wait for. Timing against the frame order (see Engine::Frame):
//  NextFrame()          the Routines phase (after Update) of the next frame.
//  EndOfFrame()         the EndOfFrame phase of this frame (of the next one when awaited there or later).
//  FixedStep()          after FixedUpdate of the next fixed step, before the physics step.
//  Seconds(t)           the first Routines phase whose Time::time reaches now + t; never the pass
//                       that is running (so Seconds(0) inside a routine waits for the next frame);
//                       timeScale 0 freezes it. A NaN or infinite t never ends (until stopped).
//  SecondsRealtime(t)   the same on Time::realtimeSinceStartup, which timeScale does not affect.
//                       Waits ending in one pass resume by deadline, then in the order they
//                       began; game-time waits before real-time ones.
//  Until(p) / While(p)  p is tested at once (a true Until goes on without waiting), then in
//                       every Routines phase from the next one on.
//  co_await handle      a started routine: resumes in the first Routines phase after it ended
//                       (the same pass when it ends during that pass).
//  co_await tween       resumes in the first Routines phase after the tween completed or was
//                       killed (a tween looping forever must be killed).
//  co_await routine     a nested Routine: runs inline at once and continues when it returns.

#include <coroutine>
#include <functional>

#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"

namespace tt {

namespace routine_detail {

enum class WaitKind : uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    FixedStep,
    Seconds,
    Realtime,
    Predicate,
    Signal
};

/// Parks the suspended routine `h` belongs to until the wait is over.
void Park(Routine::Handle h, WaitKind kind, float seconds = 0.f);
void ParkPredicate(Routine::Handle h, std::function<bool()> pred);
/// Parks until another routine ends; false when it is not running (or is this routine itself).
bool ParkOnRoutine(Routine::Handle h, RoutineHandle other);
/// Parks until a tween or sequence ends; false when it is not active.
bool ParkOnTween(Routine::Handle h, TweenId tween);
bool IsRunning(RoutineHandle h);

struct SimpleWait {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { Park(h, kind, seconds); }
    void await_resume() const noexcept {}
};

struct PredicateWait {
    std::function<bool()> pred;
    bool await_ready() { return pred(); }
    void await_suspend(Routine::Handle h) { ParkPredicate(h, std::move(pred)); }
    void await_resume() const noexcept {}
};

struct RoutineWait {
    RoutineHandle other;
    bool await_ready() const { return !IsRunning(other); }
    bool await_suspend(Routine::Handle h) { return ParkOnRoutine(h, other); }
    void await_resume() const noexcept {}
};

struct TweenWait {
    TweenId tween;
    bool await_ready() const { return !tween_detail::IsActive(tween); }
    bool await_suspend(Routine::Handle h) { return ParkOnTween(h, tween); }
    void await_resume() const noexcept {}
};

}  // namespace routine_detail

inline routine_detail::SimpleWait NextFrame() {
    return {routine_detail::WaitKind::NextFrame, 0.f};
}
inline routine_detail::SimpleWait EndOfFrame() {
    return {routine_detail::WaitKind::EndOfFrame, 0.f};
}
inline routine_detail::SimpleWait FixedStep() {
    return {routine_detail::WaitKind::FixedStep, 0.f};
}
inline routine_detail::SimpleWait Seconds(float t) {
    return {routine_detail::WaitKind::Seconds, t};
}
inline routine_detail::SimpleWait SecondsRealtime(float t) {
    return {routine_detail::WaitKind::Realtime, t};
}
inline routine_detail::PredicateWait Until(std::function<bool()> pred) {
    return {std::move(pred)};
}
inline routine_detail::PredicateWait While(std::function<bool()> pred) {
    return {[p = std::move(pred)] { return !p(); }};
}

inline routine_detail::RoutineWait operator co_await(RoutineHandle h) {
    return {h};
}
inline routine_detail::TweenWait operator co_await(const Tween& t) {
    return {t.id()};
}
inline routine_detail::TweenWait operator co_await(const Sequence& s) {
    return {s.id()};
}

}  // namespace tt
