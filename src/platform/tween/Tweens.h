#pragma once
// The tween facility: creation of tweens and sequences, kill by target, capacity and defaults.
// It installs itself into the live Engine on first use (FramePhase::Tweens) and ends with it.
// Timing: a tween created before the Tweens phase of a frame advances by that frame's delta in
// that phase; one created during the phase (in a callback) or later starts on the next frame.
// A tween whose target handle died is dropped at its next step without touching the target
// and without OnComplete; routines awaiting it are released.

#include <functional>

#include "platform/core/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTarget.h"

namespace tt {

enum class Axis { X, Y, Z };

class Tweens {
public:
    /// Hooks the tween system into the live Engine now (otherwise the first tween does).
    static void Install();
    /// World position.
    static Tween Move(Transform& t, Vec3 to, float duration);
    static Tween MoveLocal(Transform& t, Vec3 to, float duration);
    /// One coordinate, world or local (Space::Self); the other two stay free for others to move.
    static Tween MoveAxis(Transform& t, Axis axis, float to, float duration, Space space = Space::World);
    static Tween MoveX(Transform& t, float to, float duration) { return MoveAxis(t, Axis::X, to, duration); }
    static Tween MoveY(Transform& t, float to, float duration) { return MoveAxis(t, Axis::Y, to, duration); }
    static Tween MoveZ(Transform& t, float to, float duration) { return MoveAxis(t, Axis::Z, to, duration); }
    static Tween LocalMoveX(Transform& t, float to, float d) {
        return MoveAxis(t, Axis::X, to, d, Space::Self);
    }
    static Tween LocalMoveY(Transform& t, float to, float d) {
        return MoveAxis(t, Axis::Y, to, d, Space::Self);
    }
    static Tween LocalMoveZ(Transform& t, float to, float d) {
        return MoveAxis(t, Axis::Z, to, d, Space::Self);
    }
    /// World rotation to Euler angles (degrees) or a quaternion, along the shortest path.
    static Tween Rotate(Transform& t, Vec3 eulerDegrees, float duration);
    static Tween Rotate(Transform& t, Quat to, float duration);
    static Tween RotateLocal(Transform& t, Vec3 eulerDegrees, float duration);
    static Tween RotateLocal(Transform& t, Quat to, float duration);
    /// Turns about the world vertical axis only, until forward points at `point` seen from above.
    static Tween LookAtY(Transform& t, Vec3 point, float duration);
    /// Local scale.
    static Tween Scale(Transform& t, Vec3 to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration) {
        return Scale(t, Vec3(uniform), duration);
    }
    /// Local scale swings around its start value by up to `punch` and ends exactly on it.
    /// `vibrato`: full oscillations over the duration; `elasticity` (0..1): how far it swings
    /// to the opposite side (0: never below the start value).
    static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.f);
    static Tween ColorTo(ColorTarget target, Color to, float duration);
    static Tween FloatTo(FloatTarget target, float to, float duration);
    /// A float from `from` to `to`, handed to `onValue` every step (bind it with SetLink).
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);

    static Sequence CreateSequence();

    /// Ends every tween and sequence whose target is `target`'s game object or one of its
    /// components (pass the object, its transform or any component). Returns how many.
    static int Kill(const Object& target, bool complete = false);
    static int Complete(const Object& target) { return Kill(target, true); }
    static void KillAll(bool complete = false);
    /// Active tweens and sequences bound to `target`'s game object.
    static int CountByTarget(const Object& target);
    static int ActiveTweens();
    static int ActiveSequences();

    /// Expected live counts; exceeding one doubles it with one log line.
    static void SetCapacity(int tweens, int sequences);
    static int TweenCapacity();
    static int SequenceCapacity();
    /// Ease of tweens that set none (Ease::Unset); OutQuad unless changed.
    static void SetDefaultEase(Ease e);
    static Ease DefaultEase();

    /// Calls `f` once when the tween or sequence ends (completed or killed); false if it already
    /// has ended. Used by routines to await a tween.
    static bool AddEndListener(TweenId id, std::function<void()> f);
};

}  // namespace tt
