/*
 * Carries out the calls made on tween handles. Each function resolves its id through Live and does
 * nothing, or returns false or 0, once the tween has ended.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <utility>

namespace tt::tween_detail {

namespace {
Data* Live(TweenId id) {
    // Existing never creates the system, so using a null handle does not add a frame hook.
    TweenSystem* s = TweenSystem::Existing();
    return s ? s->Find(id) : nullptr;
}
}  // namespace

bool IsActive(TweenId id) {
    return Live(id) != nullptr;
}
void SetEase(TweenId id, Ease e) {
    if (Data* d = Live(id)) d->ease = e;
}
void SetDelay(TweenId id, float seconds) {
    if (Data* d = Live(id)) d->delay = std::max(seconds, 0.f);
}
void SetLoops(TweenId id, int loops, LoopType type) {
    if (Data* d = Live(id)) {
        // Any negative count means forever, and 0 is raised to one play.
        d->loops = loops < 0 ? -1 : std::max(loops, 1);
        d->loopType = type;
    }
}
void SetOnUpdate(TweenId id, std::function<void()> f) {
    if (Data* d = Live(id)) X(*d).onUpdate = std::move(f);
}
void SetOnComplete(TweenId id, std::function<void()> f) {
    if (Data* d = Live(id)) X(*d).onComplete = std::move(f);
}
void SetUnscaled(TweenId id, bool on) {
    if (Data* d = Live(id)) d->unscaled = on;
}
void SetLink(TweenId id, const Object* target) {
    if (Data* d = Live(id)) TweenSystem::Existing()->SetLink(*d, id.index, target);
}
void SetFrom(TweenId id, Vec4 v) {
    Data* d = Live(id);
    if (!d || d->kind == Kind::Sequence) return;
    TweenSystem& s = *TweenSystem::Existing();
    // For rotation kinds the vector holds Euler angles, while Start and Write expect a quaternion
    // in a.
    if (d->kind == Kind::Rotation || d->kind == Kind::LocalRotation || d->kind == Kind::LookAtY) {
        v = FromQuat(math::Euler(Vec3(v)));
    }
    d->a = v;
    d->hasFrom = true;
    // Progress 0 needs nothing that Start derives, so the start value can be shown at once, even
    // before a delay. hasFrom then keeps Start from reading over it.
    if (s.Alive(*d)) s.Write(*d, 0.f);
}
void SetRelative(TweenId id, bool on) {
    if (Data* d = Live(id)) d->relative = on;
}
void Kill(TweenId id, bool complete) {
    if (Live(id)) TweenSystem::Existing()->Kill(id.index, complete);
}
float Duration(TweenId id) {
    Data* d = Live(id);
    return d ? d->duration : 0.f;
}
float Elapsed(TweenId id) {
    Data* d = Live(id);
    return d ? d->elapsed : 0.f;
}

}  // namespace tt::tween_detail
