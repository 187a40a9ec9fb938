/*
 * Owns the life of tweens, from taking a slot to running their final callbacks. Create fills a
 * slot, links it to its target and adds it to the active list; End frees the slot and then reports
 * to listeners. Tweens of one game object form a doubly linked list through their slots, with its
 * head in keyHead_, which lets KillByKey reach them without scanning the table. Every change of
 * link or release of a slot must go through Unkey to keep that list whole.
 */
#include "platform/tween/TweenSystem.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace tt::tween_detail {

TweenSystem::TweenSystem() {
    gSystem = this;
}

TweenSystem::~TweenSystem() {
    // Cleared only if it still points here, so a system created later is not unregistered.
    if (gSystem == this) gSystem = nullptr;
}

TweenSystem& TweenSystem::Get() {
    if (gSystem) return *gSystem;
    Engine& engine = Engine::Get();
    // The constructor sets gSystem, so later calls return at the top and add no second hook.
    auto owned = std::make_shared<TweenSystem>();
    TweenSystem* raw = owned.get();
    // The hook owns the system, so it dies with the engine that runs it.
    engine.AddHook(FramePhase::Tweens, [owned] { owned->Update(); });
    return *raw;
}

TweenId TweenSystem::Create(Kind kind, const Object* link, float duration) {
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
    // The capacity is only a threshold for the log message: the 201st live tween raises it from
    // 200 to 400, and no storage is resized here.
    if (++live > cap) {
        const int grown = std::max(cap * 2, 1);
        Log::Info(std::string("tweens: more than ") + std::to_string(cap) + (seq ? " sequences" : " tweens") +
                  " alive, capacity raised to " + std::to_string(grown));
        cap = grown;
    }
    return id;
}

void TweenSystem::SetLink(Data& d, uint32_t index, const Object* link) {
    // The old entry has to go first, while the old key and neighbours are still known.
    Unkey(d);
    d.link = link ? link->id() : ObjectId{};
    d.key = 0;
    if (!link) return;
    const GameObject* go = dynamic_cast<const GameObject*>(link);
    if (!go)
        if (auto* comp = dynamic_cast<const Component*>(link)) go = comp->gameObject();
    // The link decides how long the tween lives, the key how it is found: a tween linked to a
    // component is filed under its game object, so killing by that object reaches it.
    d.key = go ? go->id().Packed() : link->id().Packed();
    auto [it, fresh] = keyHead_.try_emplace(d.key, static_cast<int32_t>(index));
    // New entries become the head: with slot 5 as head, adding slot 9 makes 5 its next and points
    // the map to 9.
    if (!fresh) {
        d.keyNext = it->second;
        slots_[static_cast<size_t>(it->second)].keyPrev = static_cast<int32_t>(index);
        it->second = static_cast<int32_t>(index);
    }
}

void TweenSystem::Unkey(Data& d) {
    if (d.key == 0) return;
    // A middle or last entry is bypassed by its predecessor, a head hands over to the next one,
    // and the last remaining entry removes the key from the map.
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

void TweenSystem::End(uint32_t index, bool completed) {
    Data& d = slots_[index];
    if (!d.inUse || d.ending) return;
    d.ending = true;
    std::function<void()> onComplete;
    std::vector<std::function<void()>> listeners;
    std::vector<SeqItem> items;
    if (d.extra) {
        // Taken out before Free, which destroys whatever is still in the extra data.
        onComplete = std::move(d.extra->onComplete);
        listeners = std::move(d.extra->endListeners);
        items = std::move(d.extra->items);
    }
    // The slot is freed before any callback runs, so the handle is already inactive inside
    // OnComplete.
    Free(index);
    for (SeqItem& it : items)
        if (Data* c = Find(it.tween)) {
            // Children end with their sequence, without running their own OnComplete here.
            c->parent = -1;
            End(it.tween.index, false);
        }
    if (completed && onComplete) onComplete();
    // End listeners run whether the tween completed or was killed.
    for (auto& f : listeners) f();
}

void TweenSystem::Free(uint32_t index) {
    Data& d = slots_[index];
    Unkey(d);
    (d.kind == Kind::Sequence ? liveSequences_ : liveTweens_)--;
    d.ending = false;
    // Running callbacks were moved out before they were called; the rest end with the slot.
    std::unique_ptr<Extra> extra = std::move(d.extra);
    slots_.Release(index);
}

void TweenSystem::Kill(uint32_t index, bool complete) {
    Data& d = slots_[index];
    if (!d.inUse || d.ending) return;
    const uint32_t gen = d.generation;
    if (complete && Alive(d)) {
        // A tween killed during its delay has no derived values yet; a relative end, for instance,
        // is only resolved by Start.
        if (!d.started) Start(d);
        if (d.kind == Kind::Sequence) {
            ApplySequence(index, std::numeric_limits<float>::infinity(), true);
        } else {
            // An even number of yoyo plays rests at the start value; an endless one goes to its
            // forward end.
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

int TweenSystem::KillByKey(uint64_t key, bool complete) {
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

int TweenSystem::CountByKey(uint64_t key) {
    int n = 0;
    auto it = keyHead_.find(key);
    for (int32_t i = it == keyHead_.end() ? -1 : it->second; i >= 0;
         i = slots_[static_cast<size_t>(i)].keyNext)
        ++n;
    return n;
}

void TweenSystem::KillAll(bool complete) {
    std::vector<TweenId> all;
    // Slot 0 is the null handle. Children are left out because ending their sequence ends them
    // too.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].parent < 0) all.push_back({i, slots_[i].generation});
    for (TweenId id : all)
        if (Find(id)) Kill(id.index, complete);
}

// Has to choose the same object as SetLink does, or a lookup by target would miss its tweens.
uint64_t TweenSystem::KeyOf(const Object& target) {
    if (auto* go = dynamic_cast<const GameObject*>(&target)) return go->id().Packed();
    if (auto* c = dynamic_cast<const Component*>(&target); c && c->gameObject())
        return c->gameObject()->id().Packed();
    return target.id().Packed();
}

}  // namespace tt::tween_detail
