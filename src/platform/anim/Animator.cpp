#include "platform/anim/Animator.h"

#include <cmath>
#include <cstring>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace tt {

namespace {
// A frame longer than this many loops of a state fires each event at most this often.
constexpr int kMaxLoopsPerAdvance = 16;
}  // namespace

namespace {

uint64_t HashBytes(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Poses evaluated in this frame, by everything they depend on: animators of one controller in the
// same state at the same time (a marching army) evaluate it once. Pose functions are pure, so a
// shared pose is the pose each would have made.
class PoseCache {
public:
    struct Key {
        const AnimatorController* controller;
        uint64_t restHash;
        int state;
        float time;
        int fromState;
        float fromTime;
        float weight;
        bool operator==(const Key&) const = default;
    };

    const std::vector<BonePose>* Find(const Key& key, const std::vector<BonePose>& rest) {
        Roll();
        for (size_t i = 0; i < used_; ++i) {
            const Entry& e = entries_[i];
            if (e.key == key && e.rest.size() == rest.size() &&
                std::memcmp(e.rest.data(), rest.data(), rest.size() * sizeof(BonePose)) == 0)
                return &e.pose;
        }
        return nullptr;
    }
    std::vector<BonePose>& Add(const Key& key, const std::vector<BonePose>& rest,
                               std::shared_ptr<const AnimatorController> keep) {
        // A few distinct poses a frame are the common case; past that, start over.
        if (used_ == kMaxEntries) used_ = 0;
        if (used_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[used_++];
        e.key = key;
        e.rest.assign(rest.begin(), rest.end());
        e.keep = std::move(keep);
        return e.pose;
    }

private:
    static constexpr size_t kMaxEntries = 64;
    struct Entry {
        Key key{};
        std::vector<BonePose> rest, pose;
        std::shared_ptr<const AnimatorController> keep;  // so no other controller takes its address
    };
    void Roll() {
        if (frame_ == Time::frameCount) return;
        frame_ = Time::frameCount;
        used_ = 0;
        for (Entry& e : entries_) e.keep.reset();
    }
    int frame_ = -1;
    size_t used_ = 0;
    std::vector<Entry> entries_;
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
      restCaptured_(o.restCaptured_),
      restHash_(o.restHash_),
      state_(o.state_),
      time_(o.time_),
      enteredFresh_(o.enteredFresh_),
      fromState_(o.fromState_),
      fromTime_(o.fromTime_),
      blendElapsed_(o.blendElapsed_),
      blendDuration_(o.blendDuration_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    bound_ = false;
    rest_.clear();
    restCaptured_.clear();
    Rebind();
}

void Animator::Awake() {
    if (controller && state_ < 0) Rebind();
}

void Animator::Bind() {
    bones_.clear();
    if (!controller) {
        bound_ = true;
        return;
    }
    const size_t n = controller->bones.size();
    rest_.resize(n);
    restCaptured_.resize(n, false);
    for (size_t i = 0; i < n; ++i) {
        const std::string& path = controller->bones[i];
        Transform* t = path.empty() ? transform() : transform()->Find(path);
        bones_.emplace_back(t);
        if (t && !restCaptured_[i]) {
            rest_[i] = {t->localPosition(), t->localRotation()};
            restCaptured_[i] = true;
        }
    }
    restHash_ = HashBytes(rest_.data(), rest_.size() * sizeof(BonePose));
    bound_ = true;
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
    if (!bound_) Bind();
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
    if (!bound_) Bind();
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
    if (!bound_) Bind();
    int s = controller->FindState(state);
    if (s < 0) {
        Log::Info("Animator on " + gameObject()->name + ": unknown state \"" + std::string(state) + "\"");
        return;
    }
    Enter(s, 0.f, seconds);
}

std::string_view Animator::currentStateName() const {
    if (!controller || state_ < 0) return {};
    return controller->states[static_cast<size_t>(state_)].name;
}

float Animator::NormalizedOf(const AnimatorState& s, float time) const {
    float n = time / s.length;
    if (s.loop) return n - std::floor(n);
    return math::Clamp01(n);
}

float Animator::normalizedTime() const {
    if (!controller || state_ < 0) return 0;
    return NormalizedOf(controller->states[static_cast<size_t>(state_)], time_);
}

std::vector<Transform*> Animator::boundBones() {
    if (!bound_) Bind();
    std::vector<Transform*> out;
    for (auto& b : bones_) out.push_back(b.get());
    return out;
}

void Animator::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void Animator::Advance(float dt) {
    if (!controller || controller->states.empty()) return;
    // An event receiver may swap the controller: keep this one alive until we are done.
    std::shared_ptr<const AnimatorController> keep = controller;
    if (!bound_) Bind();
    if (state_ < 0) ResetToDefaultState();
    if (state_ < 0) return;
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
    if (controller == keep && state_ == stateBefore && !s.loop && time_ >= s.length && !s.next.empty()) {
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
    if (!controller || state_ < 0) return;
    const size_t n = bones_.size();
    const bool blending = fromState_ >= 0 && blendDuration_ > 0;
    const float w = blending ? math::Clamp01(blendElapsed_ / blendDuration_) : 0.f;
    const PoseCache::Key key{controller.get(),           restHash_, state_, time_, blending ? fromState_ : -1,
                             blending ? fromTime_ : 0.f, w};
    const std::vector<BonePose>* pose = Cache().Find(key, rest_);
    if (!pose) {
        static std::vector<BonePose> from;
        auto sample = [&](int index, float time, std::vector<BonePose>& out) {
            const AnimatorState& s = controller->states[static_cast<size_t>(index)];
            out.assign(rest_.begin(), rest_.end());
            if (!s.pose) return;
            PoseContext ctx{time, NormalizedOf(s, time), rest_};
            if (!s.loop) ctx.time = std::min(time, s.length);
            s.pose(ctx, out);
        };
        std::vector<BonePose>& out = Cache().Add(key, rest_, controller);
        sample(state_, time_, out);
        if (blending) {
            sample(fromState_, fromTime_, from);
            for (size_t i = 0; i < n; ++i) {
                out[i].position = math::LerpUnclamped(from[i].position, out[i].position, w);
                out[i].rotation = math::Slerp(from[i].rotation, out[i].rotation, w);
            }
        }
        pose = &out;
    }
    for (size_t i = 0; i < n; ++i) {
        Transform* t = bones_[i].get();
        if (!t) continue;
        const BonePose& p = (*pose)[i];
        if (t->localPosition() != p.position) t->SetLocalPosition(p.position);
        if (t->localRotation() != p.rotation) t->SetLocalRotation(p.rotation);
    }
}

void Animator::Visit(FieldVisitor& v) {
    v("speed", speed);
    int mode = static_cast<int>(updateMode);
    v("updateMode", mode);
    updateMode = static_cast<AnimatorUpdateMode>(mode);
}

}  // namespace tt
