/*
 * Turns each request into a slot of the shared TweenSystem and returns a small handle holding its
 * id. Creation calls reach the system through Get(), then fill in the slot's end value and any
 * extras before the handle goes out. Kill, count and listener calls use Existing() instead, so
 * with no system they return zero, false or nothing rather than bringing one up.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <utility>

#include "platform/tween/TweenSystem.h"

namespace tt {

using tween_detail::Data;
using tween_detail::FromQuat;
using tween_detail::Kind;
using tween_detail::TweenSystem;
using tween_detail::X;

namespace {

// The target value goes into b, packed into four floats whatever the kind. No start value is given
// here, unlike in Float(), which sets a and hasFrom itself.
Tween MakeTransformTween(Kind kind, Transform& t, Vec4 end, float duration) {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(kind, &t, duration);
    s.Slot(id.index).b = end;
    return Tween(id);
}

}  // namespace

void Tweens::Install() {
    TweenSystem::Get();
}

Tween Tweens::Move(Transform& t, Vec3 to, float duration) {
    return MakeTransformTween(Kind::Position, t, Vec4(to, 0), duration);
}
Tween Tweens::MoveLocal(Transform& t, Vec3 to, float duration) {
    return MakeTransformTween(Kind::LocalPosition, t, Vec4(to, 0), duration);
}
Tween Tweens::MoveAxis(Transform& t, Axis axis, float to, float duration, Space space) {
    // The coordinate sits in x whichever axis is meant, and d.axis tells them apart: moving to 5
    // along Axis::Z stores b = (5, 0, 0, 0) with axis 2.
    Tween tw = MakeTransformTween(Kind::Axis, t, Vec4(to, 0, 0, 0), duration);
    Data& d = TweenSystem::Get().Slot(tw.id().index);
    d.axis = static_cast<uint8_t>(axis);
    d.localAxis = space == Space::Self;
    return tw;
}
Tween Tweens::Rotate(Transform& t, Vec3 eulerDegrees, float duration) {
    // Going through a quaternion keeps only the final orientation: 370 degrees about one axis ends
    // where 10 would, without the extra turn.
    return Rotate(t, math::Euler(eulerDegrees), duration);
}
Tween Tweens::Rotate(Transform& t, Quat to, float duration) {
    return MakeTransformTween(Kind::Rotation, t, FromQuat(to), duration);
}
Tween Tweens::RotateLocal(Transform& t, Vec3 eulerDegrees, float duration) {
    return RotateLocal(t, math::Euler(eulerDegrees), duration);
}
Tween Tweens::RotateLocal(Transform& t, Quat to, float duration) {
    return MakeTransformTween(Kind::LocalRotation, t, FromQuat(to), duration);
}
Tween Tweens::LookAtY(Transform& t, Vec3 point, float duration) {
    return MakeTransformTween(Kind::LookAtY, t, Vec4(point, 0), duration);
}
Tween Tweens::Scale(Transform& t, Vec3 to, float duration) {
    return MakeTransformTween(Kind::Scale, t, Vec4(to, 0), duration);
}
Tween Tweens::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween tw = MakeTransformTween(Kind::Punch, t, Vec4(punch, 0), duration);
    Data& d = TweenSystem::Get().Slot(tw.id().index);
    // Out-of-range settings are pulled in rather than refused: vibrato 0 becomes 1, elasticity 1.5
    // becomes 1.
    d.vibrato = std::max(vibrato, 1);
    d.elasticity = std::clamp(elasticity, 0.f, 1.f);
    return tw;
}
Tween Tweens::ColorTo(ColorTarget target, Color to, float duration) {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(Kind::Color, target.link.object(), duration);
    Data& d = s.Slot(id.index);
    // A null object means either no owner at all or an owner that has died, and only the second
    // still has an id. Create was given null in both cases, so the dead id is stored by hand;
    // otherwise the tween would pass for one without an owner.
    if (target.link.id() && !target.link.object())
        d.link = target.link.id();  // already dead: dropped at once
    d.b = Vec4(to.r, to.g, to.b, to.a);
    // Empty accessors are left unwrapped: a lambda around an empty function would look callable
    // and throw when called.
    if (target.get)
        X(d).get = [g = std::move(target.get)] {
            const Color c = g();
            return Vec4(c.r, c.g, c.b, c.a);
        };
    if (target.set) X(d).set = [st = std::move(target.set)](const Vec4& v) { st(Color(v.x, v.y, v.z, v.w)); };
    return Tween(id);
}
Tween Tweens::FloatTo(FloatTarget target, float to, float duration) {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(Kind::Float, target.link.object(), duration);
    Data& d = s.Slot(id.index);
    // Same dead-owner case as in ColorTo.
    if (target.link.id() && !target.link.object()) d.link = target.link.id();
    d.b = Vec4(to, 0, 0, 0);
    // A float travels in x of the four-float value, and the setter below unpacks it from there.
    if (target.get) X(d).get = [g = std::move(target.get)] { return Vec4(g(), 0, 0, 0); };
    if (target.set) X(d).set = [st = std::move(target.set)](const Vec4& v) { st(v.x); };
    return Tween(id);
}
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(Kind::Float, nullptr, duration);
    Data& d = s.Slot(id.index);
    d.a = Vec4(from, 0, 0, 0);
    d.b = Vec4(to, 0, 0, 0);
    // There is no getter to read a start from, so the given one is marked as already known.
    d.hasFrom = true;
    if (onValue) X(d).set = [f = std::move(onValue)](const Vec4& v) { f(v.x); };
    return Tween(id);
}

Sequence Tweens::CreateSequence() {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(Kind::Sequence, nullptr, 0.f);
    X(s.Slot(id.index));
    return Sequence(id);
}

int Tweens::Kill(const Object& target, bool complete) {
    TweenSystem* s = TweenSystem::Existing();
    // The object, its transform and its components lead to the same key, so passing one of them is
    // enough.
    return s ? s->KillByKey(TweenSystem::KeyOf(target), complete) : 0;
}
void Tweens::KillAll(bool complete) {
    if (TweenSystem* s = TweenSystem::Existing()) s->KillAll(complete);
}
int Tweens::CountByTarget(const Object& target) {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->CountByKey(TweenSystem::KeyOf(target)) : 0;
}
int Tweens::ActiveTweens() {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->liveTweens_ : 0;
}
int Tweens::ActiveSequences() {
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->liveSequences_ : 0;
}
void Tweens::SetCapacity(int tweens, int sequences) {
    TweenSystem& s = TweenSystem::Get();
    // Capacity grows by doubling, and 0 doubled would stay 0, hence the minimum of 1.
    s.tweenCapacity_ = std::max(tweens, 1);
    s.sequenceCapacity_ = std::max(sequences, 1);
}
int Tweens::TweenCapacity() {
    return TweenSystem::Get().tweenCapacity_;
}
int Tweens::SequenceCapacity() {
    return TweenSystem::Get().sequenceCapacity_;
}
void Tweens::SetDefaultEase(Ease e) {
    // Unset stands for "use the default", so it cannot be the default itself; passing it restores
    // OutQuad.
    TweenSystem::Get().defaultEase_ = e == Ease::Unset ? Ease::OutQuad : e;
}
Ease Tweens::DefaultEase() {
    return TweenSystem::Get().defaultEase_;
}

bool Tweens::AddEndListener(TweenId id, std::function<void()> f) {
    TweenSystem* s = TweenSystem::Existing();
    Data* d = s ? s->Find(id) : nullptr;
    // On false, f has been dropped and will not be called, so a caller that waits for it must
    // carry on at once.
    if (!d) return false;
    X(*d).endListeners.push_back(std::move(f));
    return true;
}

}  // namespace tt
