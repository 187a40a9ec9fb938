#pragma once
// Timed routines: C++20 coroutines that belong to a component.
//
//   Routine Stickman::Push(Vec3 wall) {
//       co_await Seconds(0.2f);
//       co_await Tweens::Move(*transform(), wall, 0.5f);   // resumes after the tween ended
//       co_await Settle();                                  // a nested routine, run inline
//   }
//   StartRoutine(*this, Push(wall), "Push");
//
// A routine written as a member function (or taking a component by reference or pointer as its
// first parameter) also holds a handle to that component and is dropped, never resumed, once it
// is gone. Do not write routines as capturing lambdas: the closure dies before the routine.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tt {

namespace routine_detail {
struct Record;
/// Coroutine frames come from size-class pools: frames of one routine kind sit side by side,
/// so resuming thousands of them streams through memory. Plain heap under AddressSanitizer.
void* AllocFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size) noexcept;
}  // namespace routine_detail

/// A started routine: slot + generation. False (not running) once it finished or was stopped.
struct RoutineHandle {
    uint32_t index = 0;  // 0 is null
    uint32_t generation = 0;
    bool operator==(const RoutineHandle&) const = default;
};

/// The coroutine type of a timed routine. Owns its frame until it is started or awaited.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        promise_type() = default;
        // The coroutine's parameters: a member function's object comes first.
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&...) {
            using F = std::remove_cvref_t<First>;
            if constexpr (std::is_base_of_v<Component, F>)
                host = static_cast<const Component&>(first).id();
            else if constexpr (std::is_pointer_v<F> &&
                               std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<F>>>)
                host = first ? static_cast<const Component*>(first)->id() : ObjectId{};
        }

        static void* operator new(std::size_t size) { return routine_detail::AllocFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept {
            routine_detail::FreeFrame(p, size);
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        routine_detail::Record* record = nullptr;  // the started routine this frame runs under
        Handle parent;                             // set when awaited as a nested routine
        ObjectId host;                             // the component whose member this is, if any
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(h_); }
    /// Gives up the frame (the scheduler takes it over).
    Handle Release() { return std::exchange(h_, {}); }

    /// Awaiting a routine runs it inline, as a nested step, and continues when it returns.
    struct NestedAwaiter {
        Handle child;
        explicit NestedAwaiter(Handle h) : child(h) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        NestedAwaiter& operator=(const NestedAwaiter&) = delete;
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

private:
    explicit Routine(Handle h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

}  // namespace tt
