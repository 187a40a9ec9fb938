#include "platform/tween/Tweens.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SlotTable.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace {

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

Extra& X(Data& d) {
    if (!d.extra) d.extra = std::make_unique<Extra>();
    return *d.extra;
}

Vec4 Mix(const Vec4& a, const Vec4& b, float e) {
    return a * (1.f - e) + b * e;
}
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}
Vec4 FromQuat(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

// Offset factor of a punch at eased progress e: starts and ends at 0, decays linearly.
float PunchWave(float e, int vibrato, float elasticity) {
    if (e <= 0.f || e >= 1.f) return 0.f;
    float s = std::sin(e * static_cast<float>(std::max(vibrato, 1)) * 2.f * math::kPi);
    if (s < 0) s *= elasticity;
    return s * (1.f - e);
}

class TweenSystem;
TweenSystem* gSystem = nullptr;

class TweenSystem {
public:
    TweenSystem() { gSystem = this; }
    ~TweenSystem() {
        if (gSystem == this) gSystem = nullptr;
    }

    static TweenSystem& Get() {
        if (gSystem) return *gSystem;
        Engine& engine = Engine::Get();
        auto owned = std::make_shared<TweenSystem>();
        TweenSystem* raw = owned.get();
        // The hook owns the system, so it dies with the engine that runs it.
        engine.AddHook(FramePhase::Tweens, [owned] { owned->Update(); });
        return *raw;
    }
    static TweenSystem* Existing() { return gSystem; }

    Data* Find(TweenId id) { return slots_.Find(id.index, id.generation); }
    Data& Slot(uint32_t i) { return slots_[i]; }

    TweenId Create(Kind kind, const Object* link, float duration) {
        const uint32_t index = slots_.Acquire();
        Data& d = slots_[index];
        const uint32_t gen = d.generation;
        d.kind = kind;
        d.duration = std::max(duration, 0.f);
        TweenId id{index, gen};
        SetLink(d, index, link);
        active_.push_back(id);
        const bool seq = kind == Kind::Sequence;
        int& live = seq ? liveSequences_ : liveTweens_;
        int& cap = seq ? sequenceCapacity_ : tweenCapacity_;
        if (++live > cap) {
            const int grown = std::max(cap * 2, 1);
            Log::Info(std::string("tweens: more than ") + std::to_string(cap) +
                      (seq ? " sequences" : " tweens") + " alive, capacity raised to " +
                      std::to_string(grown));
            cap = grown;
        }
        return id;
    }

    void SetLink(Data& d, uint32_t index, const Object* link) {
        Unkey(d);
        d.link = link ? link->id() : ObjectId{};
        d.key = 0;
        if (!link) return;
        const GameObject* go = dynamic_cast<const GameObject*>(link);
        if (!go)
            if (auto* comp = dynamic_cast<const Component*>(link)) go = comp->gameObject();
        d.key = go ? go->id().Packed() : link->id().Packed();
        auto [it, fresh] = keyHead_.try_emplace(d.key, static_cast<int32_t>(index));
        if (!fresh) {
            d.keyNext = it->second;
            slots_[static_cast<size_t>(it->second)].keyPrev = static_cast<int32_t>(index);
            it->second = static_cast<int32_t>(index);
        }
    }

    void Unkey(Data& d) {
        if (d.key == 0) return;
        if (d.keyPrev >= 0)
            slots_[static_cast<size_t>(d.keyPrev)].keyNext = d.keyNext;
        else if (d.keyNext >= 0)
            keyHead_[d.key] = d.keyNext;
        else
            keyHead_.erase(d.key);
        if (d.keyNext >= 0) slots_[static_cast<size_t>(d.keyNext)].keyPrev = d.keyPrev;
        d.keyPrev = d.keyNext = -1;
        d.key = 0;
    }

    bool Alive(const Data& d) const { return !d.link || Object::Resolve(d.link) != nullptr; }
    Transform* TargetTransform(const Data& d) const {
        return static_cast<Transform*>(Object::Resolve(d.link));
    }

    // Reads the start value and derives what the step needs.
    void Start(Data& d) {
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
                if (delta.w < 0) delta = -delta;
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
                if (dir.x * dir.x + dir.z * dir.z > 1e-12f) {
                    const float fromYaw =
                        fwd.x * fwd.x + fwd.z * fwd.z > 1e-12f ? std::atan2(fwd.x, fwd.z) : 0.f;
                    const float toYaw = std::atan2(dir.x, dir.z);
                    delta = math::DeltaAngle(fromYaw * math::kRad2Deg, toYaw * math::kRad2Deg);
                }
                d.c = Vec4(delta, 0, 0, 0);
                break;
            }
            case Kind::Punch:
                break;
            default:
                if (d.relative) d.b = d.a + d.b;
        }
    }

    Vec4 Read(const Data& d, Transform* t) const {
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

    // Writes the value at eased progress e (exactly the end value at e = 1, the start at 0).
    void Write(Data& d, float e) {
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
                Quat q = e == 1.f   ? ToQuat(d.b)
                         : e == 0.f ? ToQuat(d.a)
                                    : ToQuat(d.a) * glm::angleAxis(d.c.w * e, Vec3(d.c));
                if (d.c.w == 0.f) q = e == 1.f ? ToQuat(d.b) : ToQuat(d.a);
                if (d.kind == Kind::Rotation)
                    t->SetRotation(q);
                else
                    t->SetLocalRotation(q);
                break;
            }
            case Kind::LookAtY:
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
                    if (d.inUse && d.generation == gen && d.extra && !d.extra->set)
                        d.extra->set = std::move(f);
                }
                break;
            case Kind::Sequence:
                break;
        }
    }

    Ease EaseOf(const Data& d) const { return d.ease == Ease::Unset ? defaultEase_ : d.ease; }
    static int Plays(const Data& d) {
        return d.loops < 0 ? std::numeric_limits<int>::max() : std::max(d.loops, 1);
    }

    // Applies a tween at `play` seconds after its delay; true once past its last loop.
    bool ApplyTween(Data& d, float play) {
        const int plays = Plays(d);
        const bool yoyo = d.loopType == LoopType::Yoyo;
        if (d.duration <= 0.f || (d.loops >= 0 && play >= d.duration * static_cast<float>(plays))) {
            const bool endsBackwards = yoyo && plays % 2 == 0 && d.loops >= 0;
            Write(d, endsBackwards ? 0.f : 1.f);
            return true;
        }
        const float loop = std::floor(play / d.duration);
        float local = (play - loop * d.duration) / d.duration;
        if (yoyo && static_cast<int64_t>(loop) % 2 == 1) local = 1.f - local;
        Write(d, EvaluateEase(EaseOf(d), local));
        return false;
    }

    // Moves a stored callback out while it runs: it may kill its own tween.
    void Call(uint32_t index, std::function<void()> Extra::*member) {
        Data& d = slots_[index];
        if (!d.extra || !(d.extra.get()->*member)) return;
        const uint32_t gen = d.generation;
        std::function<void()> f = std::move(d.extra.get()->*member);
        f();
        Data& again = slots_[index];
        if (again.inUse && again.generation == gen && again.extra && !(again.extra.get()->*member))
            again.extra.get()->*member = std::move(f);
    }

    void Update() {
        const size_t n = active_.size();
        size_t w = 0;
        for (size_t r = 0; r < n; ++r) {
            const TweenId id = active_[r];
            Data* d = Find(id);
            if (!d || d->parent >= 0) continue;
            Advance(id.index);
            d = Find(id);
            if (d && d->parent < 0) active_[w++] = id;
        }
        // Tweens created during the pass were appended after the first n entries.
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(w),
                      active_.begin() + static_cast<std::ptrdiff_t>(n));
    }

    void Advance(uint32_t index) {
        Data& d = slots_[index];
        if (!Alive(d)) return End(index, false);
        d.elapsed += d.unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
        if (d.elapsed < d.delay) return;
        if (!d.started) Start(d);
        const float play = d.elapsed - d.delay;
        const uint32_t gen = d.generation;
        const bool done = d.kind == Kind::Sequence ? ApplySequence(index, play, false) : ApplyTween(d, play);
        if (!Find({index, gen})) return;
        Call(index, &Extra::onUpdate);
        if (done && Find({index, gen})) End(index, true);
    }

    // Frees the slot, then runs OnComplete (when `completed`) and the end listeners.
    void End(uint32_t index, bool completed) {
        Data& d = slots_[index];
        if (!d.inUse || d.ending) return;
        d.ending = true;
        std::function<void()> onComplete;
        std::vector<std::function<void()>> listeners;
        std::vector<SeqItem> items;
        if (d.extra) {
            onComplete = std::move(d.extra->onComplete);
            listeners = std::move(d.extra->endListeners);
            items = std::move(d.extra->items);
        }
        Free(index);
        for (SeqItem& it : items)
            if (Data* c = Find(it.tween)) {
                c->parent = -1;
                End(it.tween.index, false);
            }
        if (completed && onComplete) onComplete();
        for (auto& f : listeners) f();
    }

    void Free(uint32_t index) {
        Data& d = slots_[index];
        Unkey(d);
        (d.kind == Kind::Sequence ? liveSequences_ : liveTweens_)--;
        d.ending = false;
        // Running callbacks were moved out before they were called; the rest end with the slot.
        std::unique_ptr<Extra> extra = std::move(d.extra);
        slots_.Release(index);
    }

    // Jumps to the end and completes (or just ends, without `complete`).
    void Kill(uint32_t index, bool complete) {
        Data& d = slots_[index];
        if (!d.inUse || d.ending) return;
        const uint32_t gen = d.generation;
        if (complete && Alive(d)) {
            if (!d.started) Start(d);
            if (d.kind == Kind::Sequence) {
                ApplySequence(index, std::numeric_limits<float>::infinity(), true);
            } else {
                const bool yoyo = d.loopType == LoopType::Yoyo && d.loops >= 0 && Plays(d) % 2 == 0;
                Write(d, yoyo ? 0.f : 1.f);
            }
            if (!Find({index, gen})) return;
            Call(index, &Extra::onUpdate);
            if (!Find({index, gen})) return;
        }
        Data& e = slots_[index];
        if (e.parent >= 0) {
            // A child killed on its own: its sequence skips it from now on.
            e.parent = -1;
        }
        End(index, complete);
    }

    // Drives a sequence's children at `play` seconds after its delay; true when it is over.
    bool ApplySequence(uint32_t index, float play, bool toEnd) {
        Data& s = slots_[index];
        const uint32_t gen = s.generation;
        const float length = s.duration;
        const int plays = Plays(s);
        const bool yoyo = s.loopType == LoopType::Yoyo;
        bool over = toEnd || length <= 0.f || (s.loops >= 0 && play >= length * static_cast<float>(plays));
        int loop;
        float local;
        if (over) {
            loop = s.loops < 0 ? 0 : plays - 1;
            local = 1.f;
        } else {
            loop = static_cast<int>(std::floor(play / length));
            local = (play - static_cast<float>(loop) * length) / length;
        }
        const bool backwards = yoyo && loop % 2 == 1;
        if (loop != s.loopIndex) {
            // A new loop: every element may play again; restarts rewind to the start values.
            for (SeqItem& it : s.extra->items) it.done = false;
            if (!yoyo)
                for (auto it = s.extra->items.rbegin(); it != s.extra->items.rend(); ++it) SetChild(*it, 0.f);
            s.loopIndex = loop;
        }
        const Ease ease = s.ease == Ease::Unset ? Ease::Linear : s.ease;
        float at = length * EvaluateEase(ease, backwards ? 1.f - local : local);
        if (over) at = backwards ? 0.f : length;
        const size_t count = s.extra->items.size();
        for (size_t k = 0; k < count; ++k) {
            Data* seq = Find({index, gen});
            if (!seq) return true;
            const size_t i = backwards ? count - 1 - k : k;
            SeqItem& it = seq->extra->items[i];
            if (!it.tween.index) {
                if (!backwards && !it.done && at >= it.at) {
                    it.done = true;
                    std::function<void()> f = it.callback;
                    if (f) f();
                }
                continue;
            }
            Data* c = Find(it.tween);
            if (!c) continue;
            if (!Alive(*c)) {
                c->parent = -1;
                End(it.tween.index, false);
                continue;
            }
            if (!c->started) {
                if (at < it.at + c->delay) continue;
                Start(*c);
            }
            const float total = c->duration * static_cast<float>(c->loops < 0 ? 1 : Plays(*c));
            const float u = std::clamp(at - it.at - c->delay, 0.f, total);
            if (u == it.lastU) continue;
            it.lastU = u;
            const TweenId child = it.tween;
            ApplyTween(*c, u);
            Call(child.index, &Extra::onUpdate);
            Data* seq2 = Find({index, gen});
            if (!seq2) return true;
            SeqItem& it2 = seq2->extra->items[i];
            if (!backwards && !it2.done && u >= total && Find(child)) {
                it2.done = true;
                Call(child.index, &Extra::onComplete);
            }
        }
        return over;
    }

    void SetChild(SeqItem& it, float u) {
        Data* c = Find(it.tween);
        if (!c || !c->started || !Alive(*c)) return;
        it.lastU = u;
        ApplyTween(*c, u);
    }

    void AddToSequence(TweenId seqId, TweenId tweenId, float at, bool advance) {
        Data* s = Find(seqId);
        Data* t = Find(tweenId);
        if (!s || s->kind != Kind::Sequence) return;
        if (!t || t->kind == Kind::Sequence || t->parent >= 0 || t->started) {
            Log::Warning("Sequence: only a fresh, unstarted tween can be added; ignored");
            return;
        }
        if (t->loops < 0) {
            Log::Warning("Sequence: a tween looping forever plays once inside a sequence");
            t->loops = 1;
        }
        t->parent = static_cast<int32_t>(seqId.index);
        const float length = t->delay + t->duration * static_cast<float>(Plays(*t));
        X(*s).items.push_back({at, tweenId, nullptr, false, -1.f});
        s->lastItemAt = at;
        s->duration = std::max(s->duration, at + length);
        (void)advance;
    }

    void AddCallback(TweenId seqId, float at, std::function<void()> f) {
        Data* s = Find(seqId);
        if (!s || s->kind != Kind::Sequence) return;
        X(*s).items.push_back({at, {}, std::move(f), false, -1.f});
        s->lastItemAt = at;
        s->duration = std::max(s->duration, at);
    }

    int KillByKey(uint64_t key, bool complete) {
        // Collect first: completion callbacks may start or kill tweens on the same object.
        std::vector<TweenId> found;
        auto it = keyHead_.find(key);
        for (int32_t i = it == keyHead_.end() ? -1 : it->second; i >= 0;
             i = slots_[static_cast<size_t>(i)].keyNext) {
            const Data& d = slots_[static_cast<size_t>(i)];
            found.push_back({static_cast<uint32_t>(i), d.generation});
        }
        int n = 0;
        for (TweenId id : found)
            if (Find(id)) {
                Kill(id.index, complete);
                ++n;
            }
        return n;
    }

    int CountByKey(uint64_t key) {
        int n = 0;
        auto it = keyHead_.find(key);
        for (int32_t i = it == keyHead_.end() ? -1 : it->second; i >= 0;
             i = slots_[static_cast<size_t>(i)].keyNext)
            ++n;
        return n;
    }

    void KillAll(bool complete) {
        std::vector<TweenId> all;
        for (uint32_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].inUse && slots_[i].parent < 0) all.push_back({i, slots_[i].generation});
        for (TweenId id : all)
            if (Find(id)) Kill(id.index, complete);
    }

    static uint64_t KeyOf(const Object& target) {
        if (auto* go = dynamic_cast<const GameObject*>(&target)) return go->id().Packed();
        if (auto* c = dynamic_cast<const Component*>(&target); c && c->gameObject())
            return c->gameObject()->id().Packed();
        return target.id().Packed();
    }

    int liveTweens_ = 0, liveSequences_ = 0;
    int tweenCapacity_ = 200, sequenceCapacity_ = 50;
    Ease defaultEase_ = Ease::OutQuad;

private:
    StableSlotTable<Data> slots_;  // stable addresses: a callback may start tweens while a slot is in use
    std::vector<TweenId> active_;
    std::unordered_map<uint64_t, int32_t> keyHead_;
};

Tween MakeTransformTween(Kind kind, Transform& t, Vec4 end, float duration) {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(kind, &t, duration);
    s.Slot(id.index).b = end;
    return Tween(id);
}

}  // namespace

// ---- tween_detail: the setters behind the handles ----

namespace tween_detail {

namespace {
Data* Live(TweenId id) {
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
    if (d->kind == Kind::Rotation || d->kind == Kind::LocalRotation || d->kind == Kind::LookAtY) {
        v = FromQuat(math::Euler(Vec3(v)));
    }
    d->a = v;
    d->hasFrom = true;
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

}  // namespace tween_detail

// ---- Tweens ----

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
    Tween tw = MakeTransformTween(Kind::Axis, t, Vec4(to, 0, 0, 0), duration);
    Data& d = TweenSystem::Get().Slot(tw.id().index);
    d.axis = static_cast<uint8_t>(axis);
    d.localAxis = space == Space::Self;
    return tw;
}
Tween Tweens::Rotate(Transform& t, Vec3 eulerDegrees, float duration) {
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
    d.vibrato = std::max(vibrato, 1);
    d.elasticity = std::clamp(elasticity, 0.f, 1.f);
    return tw;
}
Tween Tweens::ColorTo(ColorTarget target, Color to, float duration) {
    TweenSystem& s = TweenSystem::Get();
    TweenId id = s.Create(Kind::Color, target.link.object(), duration);
    Data& d = s.Slot(id.index);
    if (target.link.id() && !target.link.object())
        d.link = target.link.id();  // already dead: dropped at once
    d.b = Vec4(to.r, to.g, to.b, to.a);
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
    if (target.link.id() && !target.link.object()) d.link = target.link.id();
    d.b = Vec4(to, 0, 0, 0);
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
    TweenSystem::Get().defaultEase_ = e == Ease::Unset ? Ease::OutQuad : e;
}
Ease Tweens::DefaultEase() {
    return TweenSystem::Get().defaultEase_;
}

bool Tweens::AddEndListener(TweenId id, std::function<void()> f) {
    TweenSystem* s = TweenSystem::Existing();
    Data* d = s ? s->Find(id) : nullptr;
    if (!d) return false;
    X(*d).endListeners.push_back(std::move(f));
    return true;
}

// ---- Sequence ----

Sequence Sequence::Append(const Tween& t) const {
    if (Data* d = tween_detail::IsActive(id_) ? TweenSystem::Existing()->Find(id_) : nullptr)
        TweenSystem::Existing()->AddToSequence(id_, t.id(), d->duration, true);
    return *this;
}
Sequence Sequence::Join(const Tween& t) const {
    if (Data* d = tween_detail::IsActive(id_) ? TweenSystem::Existing()->Find(id_) : nullptr)
        TweenSystem::Existing()->AddToSequence(id_, t.id(), d->lastItemAt, false);
    return *this;
}
Sequence Sequence::Insert(float atSeconds, const Tween& t) const {
    if (tween_detail::IsActive(id_))
        TweenSystem::Existing()->AddToSequence(id_, t.id(), std::max(atSeconds, 0.f), false);
    return *this;
}
Sequence Sequence::AppendCallback(std::function<void()> f) const {
    if (Data* d = tween_detail::IsActive(id_) ? TweenSystem::Existing()->Find(id_) : nullptr)
        TweenSystem::Existing()->AddCallback(id_, d->duration, std::move(f));
    return *this;
}
Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> f) const {
    if (tween_detail::IsActive(id_))
        TweenSystem::Existing()->AddCallback(id_, std::max(atSeconds, 0.f), std::move(f));
    return *this;
}
Sequence Sequence::AppendInterval(float seconds) const {
    if (Data* d = tween_detail::IsActive(id_) ? TweenSystem::Existing()->Find(id_) : nullptr) {
        d->duration += std::max(seconds, 0.f);
        d->lastItemAt = d->duration;
    }
    return *this;
}

}  // namespace tt
