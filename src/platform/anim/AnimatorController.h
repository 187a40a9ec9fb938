#pragma once
// The data an Animator plays: bones (paths from the animator's object), states with procedural
// pose functions, triggers that lead to states, and animation events. Built once in code and
// shared, read-only, by every animator that uses it.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tt {

/// Local pose of one bone.
struct BonePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

/// What a pose function gets: the state's time and the bones' rest pose.
struct PoseContext {
    float time = 0;            // seconds since the state began (scaled by speeds)
    float normalizedTime = 0;  // 0..1 within the current loop (clamped to 1 for one-shot states)
    std::span<const BonePose> rest;
};

/// Writes the pose of every bone it animates into `out` (which starts as the rest pose). Must
/// depend on its arguments only: animators in the same state at the same time share one call.
using PoseFunction = std::function<void(const PoseContext&, std::span<BonePose> out)>;

/// A call to components at a normalised time of a state, once per loop.
struct AnimationEvent {
    float normalizedTime = 0;
    std::string function;
};

struct AnimatorState {
    std::string name;
    /// Seconds of one loop at speed 1.
    float length = 1.f;
    bool loop = true;
    /// Multiplies the animator's speed for this state.
    float speed = 1.f;
    PoseFunction pose;
    std::vector<AnimationEvent> events;
    /// One-shot states: the state that follows when this one ends ("" holds the last pose).
    std::string next;
    /// Blend into `next`, seconds.
    float nextBlend = 0.15f;
};

struct AnimatorController {
    std::string name;
    /// Bone paths relative to the animator's object ('/'-separated, "" = the object itself).
    std::vector<std::string> bones;
    std::vector<AnimatorState> states;
    std::string defaultState;
    /// Trigger name -> state name. A trigger whose state is already playing does nothing.
    std::vector<std::pair<std::string, std::string>> triggers;
    /// Blend of trigger transitions, seconds.
    float triggerBlend = 0.15f;

    /// Index of a state or -1.
    int FindState(std::string_view name) const;
    /// Index of the state a trigger leads to, or -1.
    int FindTriggerTarget(std::string_view trigger) const;
    /// Every problem in one message ("" when sound): duplicate or missing states, bad links.
    std::string Validate() const;
};

}  // namespace tt
