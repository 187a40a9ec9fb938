#include "platform/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace tt {

namespace {
// A frame longer than this many loops of a state fires each event at most this often.
constexpr int kMaxLoopsPerAdvance = 16;

uint64_t HashBytes(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

}  // namespace

/// The bones' local values when they were first bound, for one controller. Shared, read-only.
struct Animator::RestPose {
    std::shared_ptr<const AnimatorController> controller;
    std::vector<BonePose> pose;
    std::vector<bool> captured;  // bones missing at the first bind are captured when they appear
    uint64_t serial = 0;         // never reused, unlike an address
};

namespace {

using RestPose = Animator::RestPose;

// Equal rest poses of one controller are one object, so that the pose cache can tell equal rests
// apart by a number instead of comparing bones.
class RestPool {
public:
    std::shared_ptr<const RestPose> Intern(RestPose&& r) {
        uint64_t h = HashBytes(r.pose.data(), r.pose.size() * sizeof(BonePose),
                               reinterpret_cast<uintptr_t>(r.controller.get()));
        for (bool c : r.captured) h = (h ^ (c ? 1u : 2u)) * 1099511628211ull;
        auto [first, last] = byHash_.equal_range(h);
        for (auto it = first; it != last; ++it)
            if (auto live = it->second.lock(); live && Same(*live, r)) return live;
        r.serial = ++serial_;
        auto made = std::make_shared<const RestPose>(std::move(r));
        byHash_.emplace(h, made);
        if (++sinceSweep_ > byHash_.size() / 2 + 64) {
            sinceSweep_ = 0;
            std::erase_if(byHash_, [](const auto& e) { return e.second.expired(); });
        }
        return made;
    }

private:
    static bool Same(const RestPose& a, const RestPose& b) {
        return a.controller == b.controller && a.captured == b.captured && a.pose.size() == b.pose.size() &&
               std::memcmp(a.pose.data(), b.pose.data(), a.pose.size() * sizeof(BonePose)) == 0;
    }
    std::unordered_multimap<uint64_t, std::weak_ptr<const RestPose>> byHash_;
    uint64_t serial_ = 0;
    size_t sinceSweep_ = 0;
};

RestPool& Rests() {
    static RestPool pool;
    return pool;
}

// Poses evaluated in this frame, by everything they depend on: animators of one rest pose in the
// same state at the same time (a marching army) evaluate it once. Pose functions are pure, so a
// shared pose is the pose each would have made. Times compare by their bits, as the functions see them.
class PoseCache {
public:
    struct Key {
        uint64_t rest;
        int state;
        uint32_t time;
        int fromState;
        uint32_t fromTime;
        uint32_t weight;
        bool operator==(const Key&) const = default;
    };

    /// A pose and its rotations normalised as the bones store them.
    struct Pose {
        BonePose* bones = nullptr;
        Quat* units = nullptr;
    };

    /// The pose stored under `key` this frame, or one with null pointers.
    Pose Find(const Key& key) {
        Roll();
        if (entries_.empty()) return {};
        for (size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            const int32_t e = slots_[i];
            if (e < 0) return {};
            const Entry& entry = entries_[static_cast<size_t>(e)];
            if (entry.key == key) return {poses_.data() + entry.offset, units_.data() + entry.offset};
        }
    }
    /// Room for the pose of `key`, kept for the rest of the frame while there is room.
    Pose Add(const Key& key, size_t bones) {
        if (entries_.size() >= kMaxEntries) {
            spillPoses_.resize(bones);
            spillUnits_.resize(bones);
            return {spillPoses_.data(), spillUnits_.data()};
        }
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        size_t i = Hash(key) & mask_;
        while (slots_[i] >= 0) i = (i + 1) & mask_;
        slots_[i] = static_cast<int32_t>(entries_.size());
        const size_t offset = poses_.size();
        entries_.push_back({key, offset});
        poses_.resize(offset + bones);
        units_.resize(offset + bones);
        return {poses_.data() + offset, units_.data() + offset};
    }

private:
    // Past this many distinct poses in a frame, poses are made each time (a bound on memory).
    static constexpr size_t kMaxEntries = 4096;
    struct Entry {
        Key key;
        size_t offset;
    };
    static size_t Hash(const Key& k) {
        uint64_t h = k.rest * 0x9E3779B97F4A7C15ull;
        h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.state)) << 32 | k.time) * 0xC2B2AE3D27D4EB4Full;
        h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.fromState)) << 32 | k.fromTime) *
             0x165667B19E3779F9ull;
        h ^= static_cast<uint64_t>(k.weight) * 0x27D4EB2F165667C5ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    void Grow() {
        slots_.assign(std::max<size_t>(64, slots_.size() * 2), -1);
        mask_ = slots_.size() - 1;
        for (size_t e = 0; e < entries_.size(); ++e) {
            size_t i = Hash(entries_[e].key) & mask_;
            while (slots_[i] >= 0) i = (i + 1) & mask_;
            slots_[i] = static_cast<int32_t>(e);
        }
    }
    void Roll() {
        if (frame_ == Time::frameCount) return;
        frame_ = Time::frameCount;
        if (entries_.empty()) return;
        entries_.clear();
        poses_.clear();
        units_.clear();
        std::fill(slots_.begin(), slots_.end(), -1);
    }
    int frame_ = -1;
    std::vector<Entry> entries_;
    std::vector<int32_t> slots_;
    size_t mask_ = 0;
    std::vector<BonePose> poses_, spillPoses_;
    std::vector<Quat> units_, spillUnits_;
};

PoseCache& Cache() {
    static PoseCache cache;
    return cache;
}

}  // namespace

Animator::Animator(const Animator& o)
    : Component(o),
      controller(o.controller),
      speed(o.speed),
      updateMode(o.updateMode),
      rest_(o.rest_),
      enteredFresh_(o.enteredFresh_),
      state_(o.state_),
      fromState_(o.fromState_),
      time_(o.time_),
      fromTime_(o.fromTime_),
      blendElapsed_(o.blendElapsed_),
      blendDuration_(o.blendDuration_) {}

void Animator::EnsureBound() {
    if (!bound_) {
        Bind();
        return;
    }
    if (!controller || (rest_ && rest_->controller == controller)) return;
    rest_.reset();
    Bind();
    Enter(controller->FindState(controller->defaultState), 0.f, 0.f);
}

bool Animator::HasState() const {
    return controller && state_ >= 0 && static_cast<size_t>(state_) < controller->states.size();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    bound_ = false;
    rest_.reset();
    Rebind();
}

void Animator::Awake() {
    if (controller && state_ < 0) Rebind();
}

void Animator::Bind() {
    oneBone_.Reset();
    manyBones_.reset();
    boneCount_ = 0;
    bound_ = true;
    if (!controller) return;
    const size_t n = controller->bones.size();
    boneCount_ = static_cast<uint32_t>(n);
    if (n > 1) manyBones_ = std::make_unique<Ref<Transform>[]>(n);
    Ref<Transform>* b = bones();
    if (rest_ && rest_->controller != controller) rest_.reset();
    bool fresh = !rest_;
    for (size_t i = 0; i < n; ++i) {
        const std::string& path = controller->bones[i];
        Transform* t = path.empty() ? transform() : transform()->Find(path);
        b[i] = t;
        if (t && !fresh && !rest_->captured[i]) fresh = true;
    }
    if (!fresh) return;
    // Values captured before are kept: a rebind after the bones moved still poses from the rest.
    RestPose r;
    r.controller = controller;
    if (rest_) {
        r.pose = rest_->pose;
        r.captured = rest_->captured;
    }
    r.pose.resize(n);
    r.captured.resize(n, false);
    for (size_t i = 0; i < n; ++i)
        if (Transform* t = b[i].get(); t && !r.captured[i]) {
            r.pose[i] = {t->localPosition(), t->localRotation()};
            r.captured[i] = true;
        }
    rest_ = Rests().Intern(std::move(r));
}

void Animator::Rebind() {
    Bind();
    ResetToDefaultState();
}

void Animator::ResetToDefaultState() {
    if (!controller) return;
    int d = controller->FindState(controller->defaultState);
    Enter(d, 0.f, 0.f);
    Apply();
}

void Animator::Enter(int state, float time, float blend) {
    if (blend > 0 && state_ >= 0) {
        fromState_ = state_;
        fromTime_ = time_;
        blendElapsed_ = 0;
        blendDuration_ = blend;
    } else {
        fromState_ = -1;
        blendElapsed_ = blendDuration_ = 0;
    }
    state_ = state;
    time_ = time;
    enteredFresh_ = true;
}

void Animator::SetTrigger(std::string_view trigger) {
    if (!controller) return;
    EnsureBound();
    int target = controller->FindTriggerTarget(trigger);
    if (target < 0) {
        Log::Info("Animator on " + gameObject()->name + ": unknown trigger \"" + std::string(trigger) + "\"");
        return;
    }
    if (target == state_) return;
    if (state_ < 0) {
        Enter(target, 0.f, 0.f);
        return;
    }
    Enter(target, 0.f, controller->triggerBlend);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!controller) return;
    EnsureBound();
    int s = controller->FindState(state);
    if (s < 0) {
        Log::Info("Animator on " + gameObject()->name + ": unknown state \"" + std::string(state) + "\"");
        return;
    }
    Enter(s, math::Clamp01(normalizedTime) * controller->states[static_cast<size_t>(s)].length, 0.f);
    Apply();
}

void Animator::CrossFade(std::string_view state, float seconds) {
    if (!controller) return;
    EnsureBound();
    int s = controller->FindState(state);
    if (s < 0) {
        Log::Info("Animator on " + gameObject()->name + ": unknown state \"" + std::string(state) + "\"");
        return;
    }
    Enter(s, 0.f, seconds);
}

std::string_view Animator::currentStateName() const {
    if (!HasState()) return {};
    return controller->states[static_cast<size_t>(state_)].name;
}

float Animator::NormalizedOf(const AnimatorState& s, float time) const {
    float n = time / s.length;
    if (s.loop) return n - std::floor(n);
    return math::Clamp01(n);
}

float Animator::normalizedTime() const {
    if (!HasState()) return 0;
    return NormalizedOf(controller->states[static_cast<size_t>(state_)], time_);
}

std::vector<Transform*> Animator::boundBones() {
    EnsureBound();
    std::vector<Transform*> out;
    Ref<Transform>* b = bones();
    for (uint32_t i = 0; i < boneCount_; ++i) out.push_back(b[i].get());
    return out;
}

void Animator::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void Animator::Advance(float dt) {
    if (!controller || controller->states.empty()) return;
    EnsureBound();
    if (state_ < 0) ResetToDefaultState();
    if (state_ < 0) return;
    const AnimatorController* playing = controller.get();
    // An event receiver may swap the controller: keep this one alive until we are done. Only
    // receivers run foreign code here, so states without events need no extra reference.
    std::shared_ptr<const AnimatorController> keep;
    if (!controller->states[static_cast<size_t>(state_)].events.empty()) keep = controller;
    const float scaled = dt * speed;
    const AnimatorState& s = controller->states[static_cast<size_t>(state_)];
    const float before = time_;
    time_ += scaled * s.speed;
    if (fromState_ >= 0) {
        fromTime_ += scaled * controller->states[static_cast<size_t>(fromState_)].speed;
        blendElapsed_ += scaled;
        if (blendElapsed_ >= blendDuration_) {
            fromState_ = -1;
            blendElapsed_ = blendDuration_ = 0;
        }
    }
    const bool fresh = enteredFresh_;
    if (time_ != before || fresh) enteredFresh_ = false;
    const int stateBefore = state_;
    Apply();
    // Receivers may change the state (a trigger from an event): fire after posing.
    FireEvents(s, before, time_, fresh);
    if (controller.get() == playing && state_ == stateBefore && !s.loop && time_ >= s.length &&
        !s.next.empty()) {
        int next = controller->FindState(s.next);
        if (next >= 0) Enter(next, 0.f, s.nextBlend);
    }
}

void Animator::FireEvents(const AnimatorState& s, float from, float to, bool includeStart) {
    if (s.events.empty() || to < from || (to == from && !includeStart)) return;
    std::vector<const AnimationEvent*> due;
    const float a = from / s.length, b = to / s.length;
    for (const AnimationEvent& e : s.events) {
        if (!s.loop) {
            float t = e.normalizedTime;
            if ((t > a || (includeStart && t >= a)) && t <= b) due.push_back(&e);
            continue;
        }
        // Loop k passes the event at k + t; count each crossing in (a, b].
        int first = static_cast<int>(std::floor(a - e.normalizedTime)) + 1;
        if (includeStart && std::floor(a - e.normalizedTime) == a - e.normalizedTime) --first;
        int last = static_cast<int>(std::floor(b - e.normalizedTime));
        for (int k = first; k <= last && k - first < kMaxLoopsPerAdvance; ++k) due.push_back(&e);
    }
    if (due.empty()) return;
    std::vector<Ref<Component>> receivers;
    for (auto& c : gameObject()->components())
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
    for (const AnimationEvent* e : due)
        for (auto& r : receivers)
            if (Component* c = r.get(); c && c->isActiveAndEnabled())
                dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(e->function);
}

void Animator::Apply() {
    if (!controller) return;
    EnsureBound();
    if (!HasState()) return;
    const size_t n = boneCount_;
    if (n == 0) return;
    const RestPose& rest = *rest_;
    const bool blending = fromState_ >= 0 && blendDuration_ > 0;
    const float w = blending ? math::Clamp01(blendElapsed_ / blendDuration_) : 0.f;
    const PoseCache::Key key{
        rest.serial, state_, Bits(time_), blending ? fromState_ : -1, Bits(blending ? fromTime_ : 0.f),
        Bits(w)};
    // Bones lie far apart in memory: ask for them (their first lines, where the local values
    // are) now, so that they arrive while the pose is made.
    constexpr size_t kFetched = 16;
    Transform* fetched[kFetched];
    Ref<Transform>* b = bones();
    const size_t ahead = std::min(n, kFetched);
    for (size_t i = 0; i < ahead; ++i) {
        const char* t = reinterpret_cast<const char*>(fetched[i] = b[i].get());
        __builtin_prefetch(t);
        __builtin_prefetch(t + 64);
        __builtin_prefetch(t + 128);
    }
    PoseCache::Pose pose = Cache().Find(key);
    if (!pose.bones) {
        auto sample = [&](int index, float time, std::span<BonePose> out) {
            const AnimatorState& s = controller->states[static_cast<size_t>(index)];
            std::copy(rest.pose.begin(), rest.pose.end(), out.begin());
            if (!s.pose) return;
            PoseContext ctx{time, NormalizedOf(s, time), rest.pose};
            if (!s.loop) ctx.time = std::min(time, s.length);
            s.pose(ctx, out);
        };
        pose = Cache().Add(key, n);
        const std::span<BonePose> out(pose.bones, n);
        sample(state_, time_, out);
        if (blending) {
            static std::vector<BonePose> from;
            from.resize(n);
            sample(fromState_, fromTime_, from);
            for (size_t i = 0; i < n; ++i) {
                out[i].position = math::LerpUnclamped(from[i].position, out[i].position, w);
                out[i].rotation = math::Slerp(from[i].rotation, out[i].rotation, w);
            }
        }
        for (size_t i = 0; i < n; ++i) pose.units[i] = glm::normalize(out[i].rotation);
    }
    for (size_t i = 0; i < n; ++i) {
        Transform* t = i < ahead ? fetched[i] : b[i].get();
        if (!t) continue;
        const BonePose& p = pose.bones[i];
        if (t->localPosition() != p.position) t->SetLocalPosition(p.position);
        // Compared with the value as computed, as a plain write would be: a write that only
        // normalises to the same value still tells the bone's watchers it was set.
        if (t->localRotation() != p.rotation) t->SetLocalRotationNormalized(pose.units[i]);
    }
}

void Animator::Visit(FieldVisitor& v) {
    v("speed", speed);
    int mode = static_cast<int>(updateMode);
    v("updateMode", mode);
    updateMode = static_cast<AnimatorUpdateMode>(mode);
}

}  // namespace tt
