/*
 * Computes a camera state from the follow and look-at targets, the previous state and a noise
 * clock. A local state passes through the stages, extensions edit it after each one, and it
 * replaces state_ only at the end, so damping and extensions can read state_ as the previous
 * frame. Enabling a camera registers it in a shared list, gives it a fresh stamp and makes its
 * first update snap.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraExtension.h"
#include "platform/core/KindOf.h"
#include "platform/scene/GameObject.h"

namespace tt {

namespace {
std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> all;
    return all;
}
uint64_t gStamp = 0;

// Fraction of a gap closed in dt when `time` closes 99% of it.
float DampFraction(float time, float dt) {
    if (time <= 0 || dt < 0) return 1.f;
    // 4.60517 is ln 100, so after dt = time a hundredth of the gap is left. The exponential makes
    // the result independent of frame rate: two steps of dt / 2 close as much as one of dt.
    return 1.f - std::exp(-4.60517f * dt / time);
}

// A well-mixed 32-bit hash for noise phases.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::All() {
    return Registry();
}

void VirtualCamera::OnEnable() {
    activationStamp_ = ++gStamp;
    previousValid_ = false;
    Registry().push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(Registry(), this);
}

bool VirtualCamera::IsLive() const {
    CameraBrain* brain = CameraBrain::Current();
    return brain && brain->IsLive(this);
}

Quat VirtualCamera::BindingRotation() const {
    Transform* t = follow.get();
    if (!t || bindingMode == BindingMode::WorldSpace) return math::Identity();
    if (bindingMode == BindingMode::LockToTarget) return t->rotation();
    // Only the horizontal part of the heading counts. A target facing straight up or down has
    // none, so world axes are used instead.
    Vec3 f = t->forward();
    f.y = 0;
    return math::SqrMagnitude(f) > 1e-8f ? math::LookRotation(f) : math::Identity();
}

void VirtualCamera::RunExtensions(CameraStage stage, CameraState& s, float dt) {
    // Extensions may add or remove components: call through handles to a snapshot, on the stack
    // for the usual few.
    constexpr size_t kOnStack = 8;
    Ref<Component> onStack[kOnStack];
    std::vector<Ref<Component>> beyond;
    size_t count = 0;
    for (auto& c : gameObject()->components())
        if (IsKindOf<CameraExtension>(*c)) {
            if (count < kOnStack)
                onStack[count] = c.get();
            else
                beyond.emplace_back(c.get());
            ++count;
        }
    for (size_t i = 0; i < count; ++i) {
        // The ninth extension, index 8, is beyond[0]. Each handle is checked again just before its
        // call, since an earlier extension may have removed or disabled it.
        const Ref<Component>& r = i < kOnStack ? onStack[i] : beyond[i - kOnStack];
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            static_cast<CameraExtension*>(c)->PostPipelineStage(*this, stage, s, dt);
    }
}

Vec3 VirtualCamera::NoiseSample(int channel) const {
    // Two octaves of sines per axis with phases from the seed: smooth, bounded by about 1.
    Vec3 out{0};
    for (int axis = 0; axis < 3; ++axis) {
        float v = 0;
        const float amps[2] = {0.7f, 0.3f};
        const float freqs[2] = {1.f, 2.13f};
        for (int o = 0; o < 2; ++o) {
            // Position axes use 0 to 2 and rotation axes 3 to 5 as channel * 3 + axis, so each
            // gets its own phases; the same seed repeats them exactly.
            uint32_t h = Hash(static_cast<uint32_t>(noiseSeed) * 73856093u ^
                              static_cast<uint32_t>(channel * 3 + axis) * 19349663u ^
                              static_cast<uint32_t>(o) * 83492791u);
            // The low 16 bits choose a phase within one turn, the next 8 a frequency factor from
            // 0.85 to 1.15.
            float phase = static_cast<float>(h & 0xffff) / 65536.f * 2.f * math::kPi;
            float jitter = 0.85f + 0.3f * static_cast<float>((h >> 16) & 0xff) / 255.f;
            v +=
                amps[o] * std::sin(2.f * math::kPi * noiseFrequency * freqs[o] * jitter * noiseTime_ + phase);
        }
        out[axis] = v;
    }
    return out;
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    // A negative dt marks a missing previous frame and makes the stages below snap.
    const float dt = previousValid_ ? deltaTime : -1.f;
    Transform* self = transform();

    CameraState s;
    s.position = self->position();
    s.rotation = self->rotation();
    s.fieldOfView = fieldOfView;

    // Body.
    if (Transform* target = follow.get()) {
        const Quat frame = BindingRotation();
        Vec3 desired = target->position() + frame * followOffset;
        if (dt >= 0) {
            // The gap is turned into the binding frame so that each damping value acts on that
            // frame's axis, then turned back. With damping 1 and dt 0.1 the fraction is about
            // 0.37, so a gap of 10 closes by 3.7.
            Vec3 gap = glm::inverse(frame) * (desired - state_.position);
            for (int axis = 0; axis < 3; ++axis) gap[axis] *= DampFraction(damping[axis], dt);
            s.position = state_.position + frame * gap;
        } else {
            s.position = desired;
        }
    }
    RunExtensions(CameraStage::Body, s, dt);

    // Aim.
    if (Transform* target = lookAt.get()) {
        Vec3 dir = target->position() - s.position;
        // A target at the camera's own position gives no direction, so the rotation is left as it
        // was.
        if (math::SqrMagnitude(dir) > 1e-10f) {
            Quat desired = math::LookRotation(dir);
            s.rotation = dt >= 0 && aimDamping > 0
                             ? math::Slerp(state_.rotation, desired, DampFraction(aimDamping, dt))
                             : desired;
        }
    }
    RunExtensions(CameraStage::Aim, s, dt);

    // The raw pose is the camera's own; noise stays out of it.
    if (self->position() != s.position || self->rotation() != s.rotation)
        self->SetPositionAndRotation(s.position, s.rotation);

    // Noise.
    if (deltaTime > 0) noiseTime_ += deltaTime * noiseFrequencyGain;
    // The clock above also runs at zero gain and during a snap. Because it accumulates scaled
    // time, changing noiseFrequencyGain alters the speed without a jump in phase.
    if (noiseAmplitudeGain != 0) {
        Vec3 p = NoiseSample(0) * noisePositionAmplitude * noiseAmplitudeGain;
        Vec3 r = NoiseSample(1) * noiseRotationAmplitude * noiseAmplitudeGain;
        // The offset is in camera axes, so the aimed rotation turns it into world space. The
        // angles are multiplied on the right to act about the camera's own axes.
        s.positionCorrection += s.rotation * p;
        s.rotationCorrection = s.rotationCorrection * math::Euler(r);
    }
    RunExtensions(CameraStage::Noise, s, dt);
    RunExtensions(CameraStage::Finalize, s, dt);

    state_ = s;
    previousValid_ = true;
}

void VirtualCamera::Visit(FieldVisitor& v) {
    v("priority", priority);
    v("follow", follow);
    v("lookAt", lookAt);
    v("followOffset", followOffset);
    // Passed as an int and copied back; BindingRotation treats a value other than the first two
    // modes as LockToTargetYaw.
    int mode = static_cast<int>(bindingMode);
    v("bindingMode", mode);
    bindingMode = static_cast<BindingMode>(mode);
    v("damping", damping);
    v("aimDamping", aimDamping);
    v("fieldOfView", fieldOfView);
    v("noiseAmplitudeGain", noiseAmplitudeGain);
    v("noiseFrequencyGain", noiseFrequencyGain);
    v("noisePositionAmplitude", noisePositionAmplitude);
    v("noiseRotationAmplitude", noiseRotationAmplitude);
    v("noiseFrequency", noiseFrequency);
    v("noiseSeed", noiseSeed);
}

}  // namespace tt
