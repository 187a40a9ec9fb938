#pragma once
// Plays an AnimatorController on the bones below its object. SetTrigger moves to the trigger's
// state with a short blend; one-shot states move on to their `next` state when they end.
// Time advances in Update by Time::deltaTime (or unscaled) times speed times the state's speed,
// so a disabled animator or speed 0 holds the pose and any blend where it is. Events fire once
// per loop when a state's time passes them, on every AnimationEventReceiver of the object.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace tt {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

class Animator : public Component {
    TT_COMPONENT(Animator)
public:
    Animator() = default;
    // A copy binds to the bones of its own hierarchy (paths are re-resolved) and keeps the rest pose.
    Animator(const Animator& o);

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    float GetSpeed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    /// Replaces the controller, binds and starts its default state.
    void SetController(std::shared_ptr<const AnimatorController> c);

    /// Starts the transition to the trigger's state; unknown triggers are logged and ignored.
    void SetTrigger(std::string_view trigger);
    /// Jumps to a state at once (no blend), at a normalised time.
    void Play(std::string_view state, float normalizedTime = 0.f);
    /// Blends to a state over `seconds`.
    void CrossFade(std::string_view state, float seconds);
    /// Finds the bones again (after the hierarchy changed) and returns to the default state.
    void Rebind();
    /// The default state from its start, applied to the bones now.
    void ResetToDefaultState();

    /// Name of the state playing (the destination during a blend), "" without a controller.
    std::string_view currentStateName() const;
    /// 0..1 within the current loop of the current state.
    float normalizedTime() const;
    bool IsInTransition() const { return blendDuration_ > 0; }
    /// Bones that were found, in controller order (null for a missing bone).
    std::vector<Transform*> boundBones();

    /// Advances by `dt` seconds of animation time (speeds apply) and poses the bones.
    void Advance(float dt);

    void Awake() override;
    void Update() override;
    void Visit(FieldVisitor& v) override;

    /// The bones' rest values, shared by animators with equal ones (defined with the animator).
    struct RestPose;

private:
    void Bind();
    void Enter(int state, float time, float blend);
    void Apply();
    void FireEvents(const AnimatorState& s, float from, float to, bool includeStart);
    float NormalizedOf(const AnimatorState& s, float time) const;
    /// Binds when not bound; a controller assigned to the field since binds afresh and starts
    /// its default state, as SetController does.
    void EnsureBound();
    bool HasState() const;
    Ref<Transform>* bones() { return boneCount_ <= 1 ? &oneBone_ : manyBones_.get(); }

    // Per-soldier state stays small: the rest pose is shared by every animator with the same
    // controller and rest (clones of one template), and one bone needs no allocation.
    std::shared_ptr<const RestPose> rest_;
    Ref<Transform> oneBone_;
    std::unique_ptr<Ref<Transform>[]> manyBones_;
    uint32_t boneCount_ = 0;
    bool bound_ = false;
    bool enteredFresh_ = true;  // events at time 0 fire on the first advance

    int state_ = -1;
    int fromState_ = -1;
    float time_ = 0;
    float fromTime_ = 0;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
};

}  // namespace tt
