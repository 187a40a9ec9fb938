/*
 * Builds sequence timelines and plays their children. The Sequence methods pick a start time and
 * pass it to AddToSequence or AddCallback, which store an item and lengthen the timeline as
 * needed. During playback ApplySequence turns the sequence's time into one timeline position and
 * sets each child from it, so children never advance by their own clock. Any callback may end the
 * sequence, which is why it is looked up again by id before its items are touched.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"

namespace tt::tween_detail {

bool TweenSystem::ApplySequence(uint32_t index, float play, bool toEnd) {
    Data& s = slots_[index];
    const uint32_t gen = s.generation;
    const float length = s.duration;
    const int plays = Plays(s);
    const bool yoyo = s.loopType == LoopType::Yoyo;
    bool over = toEnd || length <= 0.f || (s.loops >= 0 && play >= length * static_cast<float>(plays));
    int loop;
    float local;
    // Kill passes an infinite play time with toEnd, so this branch must not compute a loop from
    // it. An endless sequence finishes as loop 0, at its forward end.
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
        // Rewinding runs last to first, so when several children drive the same value, the
        // earliest one's start is written last and remains.
        if (!yoyo)
            for (auto it = s.extra->items.rbegin(); it != s.extra->items.rend(); ++it) SetChild(*it, 0.f);
        s.loopIndex = loop;
    }
    const Ease ease = s.ease == Ease::Unset ? Ease::Linear : s.ease;
    // With length 4, a backward loop at local 0.25 and linear easing gives 4 * 0.75 = 3.
    float at = length * EvaluateEase(ease, backwards ? 1.f - local : local);
    if (over) at = backwards ? 0.f : length;
    const size_t count = s.extra->items.size();
    for (size_t k = 0; k < count; ++k) {
        Data* seq = Find({index, gen});
        if (!seq) return true;
        // Going backwards, elements are visited last to first, so the earlier of two overlapping
        // ones has the final say.
        const size_t i = backwards ? count - 1 - k : k;
        SeqItem& it = seq->extra->items[i];
        if (!it.tween.index) {
            if (!backwards && !it.done && at >= it.at) {
                it.done = true;
                // Copied rather than moved: the item needs it again in the next loop, and the copy
                // survives if the callback kills the sequence.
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
            // A child starts only when the timeline reaches it, so it reads the value that earlier
            // elements have left on the target.
            if (at < it.at + c->delay) continue;
            Start(*c);
        }
        const float total = c->duration * static_cast<float>(c->loops < 0 ? 1 : Plays(*c));
        // For an item at 1 with delay 0.5 and duration 2, position 2 gives u = 0.5 and position 4
        // is clamped to 2.
        const float u = std::clamp(at - it.at - c->delay, 0.f, total);
        // Waiting and finished children are not written again; lastU begins at -1 so that a first
        // u of 0 is still applied.
        if (u == it.lastU) continue;
        it.lastU = u;
        const TweenId child = it.tween;
        ApplyTween(*c, u);
        Call(child.index, &Extra::onUpdate);
        Data* seq2 = Find({index, gen});
        if (!seq2) return true;
        SeqItem& it2 = seq2->extra->items[i];
        // The child completes once per forward loop but keeps its slot, since later loops need it;
        // it is freed when the sequence ends.
        if (!backwards && !it2.done && u >= total && Find(child)) {
            it2.done = true;
            Call(child.index, &Extra::onComplete);
        }
    }
    return over;
}

// Sets a child without running its OnUpdate. Children that have not started have nothing to
// rewind.
void TweenSystem::SetChild(SeqItem& it, float u) {
    Data* c = Find(it.tween);
    if (!c || !c->started || !Alive(*c)) return;
    it.lastU = u;
    ApplyTween(*c, u);
}

void TweenSystem::AddToSequence(TweenId seqId, TweenId tweenId, float at, bool advance) {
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
    // From here on Update drops the tween from the active list and only the sequence drives it.
    t->parent = static_cast<int32_t>(seqId.index);
    // Delay 0.5 and two plays of 1 second take 2.5, so an item at 3 stretches the timeline to at
    // least 5.5. The length is taken once, so delay and loops must be set before adding.
    const float length = t->delay + t->duration * static_cast<float>(Plays(*t));
    X(*s).items.push_back({at, tweenId, nullptr, false, -1.f});
    s->lastItemAt = at;
    s->duration = std::max(s->duration, at + length);
    (void)advance;
}

void TweenSystem::AddCallback(TweenId seqId, float at, std::function<void()> f) {
    Data* s = Find(seqId);
    if (!s || s->kind != Kind::Sequence) return;
    X(*s).items.push_back({at, {}, std::move(f), false, -1.f});
    s->lastItemAt = at;
    s->duration = std::max(s->duration, at);
}

}  // namespace tt::tween_detail

namespace tt {

using tween_detail::Data;
using tween_detail::TweenSystem;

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
        // A pause is no item, only extra length: after 2 seconds, a pause of 0.5 puts the next
        // Append or Join at 2.5.
        d->duration += std::max(seconds, 0.f);
        d->lastItemAt = d->duration;
    }
    return *this;
}

}  // namespace tt
