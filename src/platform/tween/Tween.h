#pragma once
// Handles to running tweens and sequences, with Godot-like chained setters:
//   Tweens::Move(*transform(), target, 0.3f).SetEase(Ease::InCubic).OnComplete([this] { ... });
// A handle is an index plus a generation: once the tween completed or was killed every call on
// it does nothing and IsActive() is false. Setters are meant to be chained right after creation.

#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace tt {

class Object;

enum class LoopType { Restart, Yoyo };

struct TweenId {
    uint32_t index = 0;  // 0 is null
    uint32_t generation = 0;
    bool operator==(const TweenId&) const = default;
};

namespace tween_detail {
bool IsActive(TweenId id);
void SetEase(TweenId id, Ease e);
void SetDelay(TweenId id, float seconds);
void SetLoops(TweenId id, int loops, LoopType type);
void SetOnUpdate(TweenId id, std::function<void()> f);
void SetOnComplete(TweenId id, std::function<void()> f);
void SetUnscaled(TweenId id, bool on);
void SetLink(TweenId id, const Object* target);
void SetFrom(TweenId id, Vec4 v);
void SetRelative(TweenId id, bool on);
void Kill(TweenId id, bool complete);
float Duration(TweenId id);
float Elapsed(TweenId id);
}  // namespace tween_detail

/// Options shared by tweens and sequences; each returns the handle for chaining.
template <class Self>
class TweenOptions {
public:
    /// Not completed and not killed.
    bool IsActive() const { return tween_detail::IsActive(id_); }
    /// Easing of the progress (tweens default to Tweens::DefaultEase(), sequences to Linear).
    Self SetEase(Ease e) const {
        return Apply([&] { tween_detail::SetEase(id_, e); });
    }
    /// Seconds before the first step; the start value is read when the delay is over.
    Self SetDelay(float seconds) const {
        return Apply([&] { tween_detail::SetDelay(id_, seconds); });
    }
    /// Number of plays (-1 forever). Yoyo plays every second one backwards.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
        return Apply([&] { tween_detail::SetLoops(id_, loops, type); });
    }
    /// Runs after every step that changed the value.
    Self OnUpdate(std::function<void()> f) const {
        return Apply([&] { tween_detail::SetOnUpdate(id_, std::move(f)); });
    }
    /// Runs once, inside the tween update of the frame in which the last loop ends (or Complete()).
    Self OnComplete(std::function<void()> f) const {
        return Apply([&] { tween_detail::SetOnComplete(id_, std::move(f)); });
    }
    /// Advance on unscaled frame time (runs while timeScale is 0).
    Self SetUnscaled(bool on = true) const {
        return Apply([&] { tween_detail::SetUnscaled(id_, on); });
    }
    /// Binds the tween's life and its kill-by-target key to `target` (a game object or component).
    Self SetLink(const Object& target) const {
        return Apply([&] { tween_detail::SetLink(id_, &target); });
    }
    /// Ends it now; with `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false) const { tween_detail::Kill(id_, complete); }
    /// Jumps to the end of the last loop (the forward end when looping forever) and runs OnComplete.
    void Complete() const { tween_detail::Kill(id_, true); }
    /// Seconds of one loop (a sequence: of its timeline); 0 when inactive.
    float Duration() const { return tween_detail::Duration(id_); }
    /// Seconds advanced so far, delay included.
    float Elapsed() const { return tween_detail::Elapsed(id_); }

    TweenId id() const { return id_; }
    explicit operator bool() const { return IsActive(); }

protected:
    template <class F>
    Self Apply(F&& f) const {
        f();
        return static_cast<const Self&>(*this);
    }
    TweenId id_;
};

class Tween : public TweenOptions<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) { id_ = id; }

    /// Start value instead of the target's current one; written to the target at once.
    Tween From(Vec3 v) const {
        return Apply([&] { tween_detail::SetFrom(id_, Vec4(v, 0)); });
    }
    Tween From(float v) const {
        return Apply([&] { tween_detail::SetFrom(id_, Vec4(v, 0, 0, 0)); });
    }
    Tween From(const Color& c) const {
        return Apply([&] { tween_detail::SetFrom(id_, Vec4(c.r, c.g, c.b, c.a)); });
    }
    /// The end value is an offset from the start value.
    Tween SetRelative(bool on = true) const {
        return Apply([&] { tween_detail::SetRelative(id_, on); });
    }
};

/// A timeline of tweens, callbacks and pauses. Its children are driven by it only.
class Sequence : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) { id_ = id; }

    /// Adds `t` at the end of the timeline.
    Sequence Append(const Tween& t) const;
    /// Adds `t` at the start time of the element appended or inserted last.
    Sequence Join(const Tween& t) const;
    /// Adds `t` at `atSeconds` from the timeline's start.
    Sequence Insert(float atSeconds, const Tween& t) const;
    Sequence AppendCallback(std::function<void()> f) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> f) const;
    Sequence AppendInterval(float seconds) const;
};

}  // namespace tt
