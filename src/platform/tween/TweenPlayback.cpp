/*
 * Steps the running tweens once per frame and writes their values to their targets. Update walks
 * the active list and hands each tween that no sequence drives to Advance, which adds frame time,
 * waits out the delay and calls Start once to fix the start value. A plain tween then goes through
 * ApplyTween, which turns time into eased progress, and Write, which sets the value; a sequence
 * goes to ApplySequence instead. Setters and callbacks may end tweens or reuse slots, so the
 * generation is compared again after they run.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace tt::tween_detail {

namespace {

// Offset factor of a punch at eased progress e: starts and ends at 0, decays linearly.
float PunchWave(float e, int vibrato, float elasticity) {
    if (e <= 0.f || e >= 1.f) return 0.f;
    // With vibrato 10, e = 0.025 is the first peak, sin(pi / 2) * 0.975 = 0.975. The first trough
    // at e = 0.075 with elasticity 0.5 gives -0.5 * 0.925 = -0.4625, so elasticity scales the
    // backward swings only.
    float s = std::sin(e * static_cast<float>(std::max(vibrato, 1)) * 2.f * math::kPi);
    if (s < 0) s *= elasticity;
    return s * (1.f - e);
}

}  // namespace

// Runs once per tween, at its first step or when Kill completes it early; later loops reuse the
// same a, b and c. The start value must be settled first, because relative ends and rotation
// deltas are computed from it.
void TweenSystem::Start(Data& d) {
    d.started = true;
    if (d.kind == Kind::Sequence) return;
    Transform* t = d.kind <= Kind::Punch ? TargetTransform(d) : nullptr;
    if (!d.hasFrom) d.a = Read(d, t);
    switch (d.kind) {
        case Kind::Rotation:
        case Kind::LocalRotation: {
            Quat from = ToQuat(d.a), to = ToQuat(d.b);
            if (d.relative) to = from * to;
            d.b = FromQuat(to);
            Quat delta = glm::inverse(from) * to;
            // q and -q are the same rotation, and a non-negative w picks the shorter way round: a
            // 270 degree turn has w = -0.707, which becomes 0.707, a 90 degree turn the other way.
            if (delta.w < 0) delta = -delta;
            // Rounding can push w slightly past 1, where acos returns NaN, hence the clamp.
            const float angle = 2.f * std::acos(std::clamp(delta.w, -1.f, 1.f));
            const Vec3 axis = math::Normalized(Vec3(delta.x, delta.y, delta.z));
            d.c = Vec4(axis, angle);
            break;
        }
        case Kind::LookAtY: {
            const Quat from = ToQuat(d.a);
            const Vec3 fwd = from * Vec3(0, 0, 1);
            const Vec3 dir = Vec3(d.b) - (t ? t->position() : Vec3(0));
            float delta = 0;
            // A point straight above, below or at the position gives no heading, so the yaw change
            // stays 0.
            if (dir.x * dir.x + dir.z * dir.z > 1e-12f) {
                const float fromYaw = fwd.x * fwd.x + fwd.z * fwd.z > 1e-12f ? std::atan2(fwd.x, fwd.z) : 0.f;
                const float toYaw = std::atan2(dir.x, dir.z);
                delta = math::DeltaAngle(fromYaw * math::kRad2Deg, toYaw * math::kRad2Deg);
            }
            d.c = Vec4(delta, 0, 0, 0);
            break;
        }
        // Here b is the strength and a the resting scale, so there is no end value to derive and
        // the relative flag has no effect.
        case Kind::Punch:
            break;
        default:
            if (d.relative) d.b = d.a + d.b;
    }
}

Vec4 TweenSystem::Read(const Data& d, Transform* t) const {
    switch (d.kind) {
        case Kind::Position:
            return Vec4(t->position(), 0);
        case Kind::LocalPosition:
            return Vec4(t->localPosition(), 0);
        case Kind::Axis: {
            const Vec3 p = d.localAxis ? t->localPosition() : t->position();
            return Vec4(p[d.axis], 0, 0, 0);
        }
        case Kind::Rotation:
        case Kind::LookAtY:
            return FromQuat(t->rotation());
        case Kind::LocalRotation:
            return FromQuat(t->localRotation());
        case Kind::Scale:
        case Kind::Punch:
            return Vec4(t->localScale(), 0);
        case Kind::Color:
        case Kind::Float:
            return d.extra && d.extra->get ? d.extra->get() : Vec4(0);
        case Kind::Sequence:
            break;
    }
    return Vec4(0);
}

// Out of line: one body per value kind would bloat the flattened pass.
[[gnu::noinline]] void TweenSystem::Write(Data& d, float e) {
    Transform* t = d.kind <= Kind::Punch ? TargetTransform(d) : nullptr;
    if (d.kind <= Kind::Punch && !t) return;
    switch (d.kind) {
        case Kind::Position:
            t->SetPosition(Vec3(Mix(d.a, d.b, e)));
            break;
        case Kind::LocalPosition:
            t->SetLocalPosition(Vec3(Mix(d.a, d.b, e)));
            break;
        case Kind::Axis: {
            // The other two components are read afresh at each step, so tweens on different axes
            // can move the same transform together.
            Vec3 p = d.localAxis ? t->localPosition() : t->position();
            p[d.axis] = d.a.x * (1.f - e) + d.b.x * e;
            if (d.localAxis)
                t->SetLocalPosition(p);
            else
                t->SetPosition(p);
            break;
        }
        case Kind::Rotation:
        case Kind::LocalRotation: {
            // The two ends use the stored rotations, so the last step lands on b without
            // trigonometric error. In between, the partial turn multiplies from the right,
            // matching inverse(from) * to in Start.
            Quat q = e == 1.f   ? ToQuat(d.b)
                     : e == 0.f ? ToQuat(d.a)
                                : ToQuat(d.a) * glm::angleAxis(d.c.w * e, Vec3(d.c));
            // Without a turn there is no usable axis, so the start rotation is held until e
            // reaches 1.
            if (d.c.w == 0.f) q = e == 1.f ? ToQuat(d.b) : ToQuat(d.a);
            if (d.kind == Kind::Rotation)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            break;
        }
        case Kind::LookAtY:
            // Multiplying the yaw from the left turns about the world's up axis and keeps the tilt
            // of the start rotation.
            t->SetRotation(math::AngleAxis(d.c.x * e, Vec3(0, 1, 0)) * ToQuat(d.a));
            break;
        case Kind::Scale:
            t->SetLocalScale(Vec3(Mix(d.a, d.b, e)));
            break;
        case Kind::Punch:
            t->SetLocalScale(Vec3(d.a) + Vec3(d.b) * PunchWave(e, d.vibrato, d.elasticity));
            break;
        case Kind::Color:
        case Kind::Float:
            if (d.extra && d.extra->set) {
                // Moved out while it runs: the setter may kill or reuse this slot.
                const uint32_t gen = d.generation;
                auto f = std::move(d.extra->set);
                f(Mix(d.a, d.b, e));
                // The setter goes back only if the slot still holds the same tween and no new
                // setter was stored meanwhile.
                if (d.inUse && d.generation == gen && d.extra && !d.extra->set) d.extra->set = std::move(f);
            }
            break;
        case Kind::Sequence:
            break;
    }
}

bool TweenSystem::ApplyTween(Data& d, float play) {
    const int plays = Plays(d);
    const bool yoyo = d.loopType == LoopType::Yoyo;
    // A zero duration finishes on the first step, even when looping forever, which also keeps the
    // divisions below away from zero.
    if (d.duration <= 0.f || (d.loops >= 0 && play >= d.duration * static_cast<float>(plays))) {
        // An even number of yoyo plays finishes on a backward one, so the resting value is the
        // start.
        const bool endsBackwards = yoyo && plays % 2 == 0 && d.loops >= 0;
        Write(d, endsBackwards ? 0.f : 1.f);
        return true;
    }
    const float loop = std::floor(play / d.duration);
    float local = (play - loop * d.duration) / d.duration;
    // With duration 2, play = 2.5 is loop 1 at local 0.25, mirrored to 0.75. Mirroring before
    // easing makes the way back retrace the same curve.
    if (yoyo && static_cast<int64_t>(loop) % 2 == 1) local = 1.f - local;
    Write(d, EvaluateEase(EaseOf(d), local));
    return false;
}

void TweenSystem::Call(uint32_t index, std::function<void()> Extra::*member) {
    Data& d = slots_[index];
    if (!d.extra || !(d.extra.get()->*member)) return;
    const uint32_t gen = d.generation;
    std::function<void()> f = std::move(d.extra.get()->*member);
    f();
    Data& again = slots_[index];
    if (again.inUse && again.generation == gen && again.extra && !(again.extra.get()->*member))
        again.extra.get()->*member = std::move(f);
}

// Flattened: the pass over every live tween inlines the steps of one tween, as one loop.
[[gnu::flatten]] void TweenSystem::Update() {
    const size_t n = active_.size();
    size_t w = 0;
    for (size_t r = 0; r < n; ++r) {
        // Copied, because a callback may create a tween and reallocate active_.
        const TweenId id = active_[r];
        Data* d = Find(id);
        if (!d || d->parent >= 0) continue;
        Advance(id.index);
        d = Find(id);
        // Survivors are packed to the front in their old order: if B ends in [A, B, C] while D is
        // created, the list becomes [A, C, D], and D takes its first step in the next pass.
        if (d && d->parent < 0) active_[w++] = id;
    }
    // Tweens created during the pass were appended after the first n entries.
    active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(w),
                  active_.begin() + static_cast<std::ptrdiff_t>(n));
}

void TweenSystem::Advance(uint32_t index) {
    Data& d = slots_[index];
    // A tween whose target is gone ends without OnComplete, but its end listeners still run.
    if (!Alive(d)) return End(index, false);
    d.elapsed += d.unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
    if (d.elapsed < d.delay) return;
    if (!d.started) Start(d);
    // Time beyond the delay counts: delay 0.5 and elapsed 0.52 start at play 0.02.
    const float play = d.elapsed - d.delay;
    const uint32_t gen = d.generation;
    const bool done = d.kind == Kind::Sequence ? ApplySequence(index, play, false) : ApplyTween(d, play);
    if (!Find({index, gen})) return;
    Call(index, &Extra::onUpdate);
    // OnUpdate may have killed the tween; without this second check End could hit a new tween in
    // the same slot.
    if (done && Find({index, gen})) End(index, true);
}

}  // namespace tt::tween_detail
