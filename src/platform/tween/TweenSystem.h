#pragma once
// The tween system behind the handles: its slots, the frame pass and sequences. Shared by the tween
// module's own source files only; game code uses Tweens.h.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SlotTable.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tweens.h"

namespace tt::tween_detail {

enum class Kind : uint8_t {
    Position,
    LocalPosition,
    Axis,
    Rotation,
    LocalRotation,
    LookAtY,
    Scale,
    Punch,
    Color,
    Float,
    Sequence
};

struct SeqItem {
    float at = 0;
    TweenId tween;  // null for a callback
    std::function<void()> callback;
    bool done = false;  // reached its end in the current loop
    float lastU = -1;   // last local time applied to the tween
};

// What few tweens use, kept out of the per-frame walk.
struct Extra {
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
    std::function<void()> onUpdate, onComplete;
    std::vector<std::function<void()>> endListeners;
    std::vector<SeqItem> items;  // sequences
};

struct Data {
    uint32_t generation = 1;
    bool inUse = false;
    bool started = false;
    bool unscaled = false;
    bool relative = false;
    bool hasFrom = false;
    bool ending = false;
    Kind kind = Kind::Float;
    Ease ease = Ease::Unset;
    LoopType loopType = LoopType::Restart;
    uint8_t axis = 0;
    bool localAxis = false;
    int loops = 1;
    int loopIndex = 0;  // sequences: loop whose items were last reset
    int vibrato = 10;
    float elasticity = 1;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    int32_t parent = -1;  // slot of the sequence that drives this tween
    ObjectId link;        // must stay alive; null for none
    uint64_t key = 0;     // packed id of the owning game object (kill by target)
    int32_t keyPrev = -1, keyNext = -1;
    Vec4 a{0}, b{0}, c{0};  // start, end, derived (rotation axis/angle, yaw delta)
    float lastItemAt = 0;
    std::unique_ptr<Extra> extra;
};

inline Extra& X(Data& d) {
    if (!d.extra) d.extra = std::make_unique<Extra>();
    return *d.extra;
}

inline Vec4 Mix(const Vec4& a, const Vec4& b, float e) {
    return a * (1.f - e) + b * e;
}
inline Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
inline Vec4 FromQuat(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

class TweenSystem;
inline TweenSystem* gSystem = nullptr;

class TweenSystem {
public:
    TweenSystem();
    ~TweenSystem();
    /// The live engine's system, made and hooked into its Tweens phase on first use.
    static TweenSystem& Get();
    static TweenSystem* Existing() { return gSystem; }

    // ---- slots and targets (TweenSystem.cpp) ----
    Data* Find(TweenId id) { return slots_.Find(id.index, id.generation); }
    Data& Slot(uint32_t i) { return slots_[i]; }
    TweenId Create(Kind kind, const Object* link, float duration);
    void SetLink(Data& d, uint32_t index, const Object* link);
    void Unkey(Data& d);
    bool Alive(const Data& d) const { return !d.link || Object::Resolve(d.link) != nullptr; }
    Transform* TargetTransform(const Data& d) const {
        return static_cast<Transform*>(Object::Resolve(d.link));
    }
    // Frees the slot, then runs OnComplete (when `completed`) and the end listeners.
    void End(uint32_t index, bool completed);
    void Free(uint32_t index);
    // Jumps to the end and completes (or just ends, without `complete`).
    void Kill(uint32_t index, bool complete);
    int KillByKey(uint64_t key, bool complete);
    int CountByKey(uint64_t key);
    void KillAll(bool complete);
    static uint64_t KeyOf(const Object& target);

    // ---- the frame pass and values (TweenPlayback.cpp) ----
    void Update();
    void Advance(uint32_t index);
    // Reads the start value and derives what the step needs.
    void Start(Data& d);
    Vec4 Read(const Data& d, Transform* t) const;
    // Writes the value at eased progress e (exactly the end value at e = 1, the start at 0).
    void Write(Data& d, float e);
    Ease EaseOf(const Data& d) const { return d.ease == Ease::Unset ? defaultEase_ : d.ease; }
    static int Plays(const Data& d) {
        return d.loops < 0 ? std::numeric_limits<int>::max() : std::max(d.loops, 1);
    }
    // Applies a tween at `play` seconds after its delay; true once past its last loop.
    bool ApplyTween(Data& d, float play);
    // Moves a stored callback out while it runs: it may kill its own tween.
    void Call(uint32_t index, std::function<void()> Extra::*member);

    // ---- sequences (TweenSequences.cpp) ----
    // Drives a sequence's children at `play` seconds after its delay; true when it is over.
    bool ApplySequence(uint32_t index, float play, bool toEnd);
    void SetChild(SeqItem& it, float u);
    void AddToSequence(TweenId seqId, TweenId tweenId, float at, bool advance);
    void AddCallback(TweenId seqId, float at, std::function<void()> f);

    int liveTweens_ = 0, liveSequences_ = 0;
    int tweenCapacity_ = 200, sequenceCapacity_ = 50;
    Ease defaultEase_ = Ease::OutQuad;

private:
    StableSlotTable<Data> slots_;  // stable addresses: a callback may start tweens while a slot is in use
    std::vector<TweenId> active_;
    std::unordered_map<uint64_t, int32_t> keyHead_;
};

}  // namespace tt::tween_detail
