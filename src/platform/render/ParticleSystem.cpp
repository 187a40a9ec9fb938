/*
 * Emits, moves and retires particles on the CPU. Play restarts a clock that Simulate advances,
 * once a frame through Update; as the clock passes burst times and the steady rate builds up, Emit
 * calls Spawn until maxParticles is reached. Simulate then moves the live particles, turns falling
 * ones into decals when asked, erases the expired and applies the stop action once nothing is
 * left. Every random draw advances one private state, so the order of draws decides how a given
 * seed looks.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

namespace tt {

namespace {
constexpr float kGravity = 9.81f;
}

// Copies the settings only: a clone starts stopped, unregistered and without particles, whatever
// the source was doing.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColors(o.startColors),
      sizeOverLifetime(o.sizeOverLifetime),
      fadeOut(o.fadeOut),
      gravityModifier(o.gravityModifier),
      drag(o.drag),
      spinSpeed(o.spinSpeed),
      rateOverTime(o.rateOverTime),
      bursts(o.bursts),
      shape(o.shape),
      shapeRadius(o.shapeRadius),
      coneAngle(o.coneAngle),
      boxSize(o.boxSize),
      simulationSpace(o.simulationSpace),
      renderMode(o.renderMode),
      blend(o.blend),
      maxParticles(o.maxParticles),
      stopAction(o.stopAction),
      leaveDecal(o.leaveDecal),
      decalHeight(o.decalHeight),
      decalLifetime(o.decalLifetime),
      decalSizeMultiplier(o.decalSizeMultiplier),
      seed(o.seed) {}

ParticleSystem::~ParticleSystem() {
    RenderRegistry<ParticleSystem>::Remove(this);
}

float ParticleSystem::Rand01() {
    // splitmix64: small, fast, ours alone.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Awake() {
    rng_ = seed;
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Only a start from rest shifts the generator; a Play while already playing just restarts the
    // clock and the carry. Particles still alive are kept either way.
    if (!playing_) rng_ += seed;
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// Particles beyond maxParticles are dropped, not queued for later; a zero or negative count adds
// nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    Vec3 dir(0, 1, 0), offset(0);
    auto randomUnit = [&] {
        // An even height and an even angle spread directions evenly over the sphere; the max keeps
        // rounding from handing sqrt a negative number.
        float z = Rand01() * 2 - 1, a = Rand01() * 2 * math::kPi, r = std::sqrt(std::max(0.f, 1 - z * z));
        return Vec3(r * std::cos(a), z, r * std::sin(a));
    };
    switch (shape) {
        case ParticleShape::Sphere:
            dir = randomUnit();
            offset = dir * shapeRadius * Rand01();
            break;
        case ParticleShape::Hemisphere:
            dir = randomUnit();
            dir.y = std::fabs(dir.y);
            offset = dir * shapeRadius * Rand01();
            break;
        case ParticleShape::Cone: {
            // The square root pushes draws outwards so that they do not crowd the axis: at 25
            // degrees, a draw of 0.25 gives 12.5.
            float spread = coneAngle * math::kDeg2Rad * std::sqrt(Rand01()), a = Rand01() * 2 * math::kPi;
            dir = Vec3(std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a));
            offset = Vec3(dir.x, 0, dir.z) * shapeRadius;
            break;
        }
        case ParticleShape::Box:
            offset = (Vec3(Rand01(), Rand01(), Rand01()) - 0.5f) * boxSize;
            dir = Vec3(0, 1, 0);
            break;
    }
    Particle p;
    float speed = Rand(startSpeed);
    if (simulationSpace == ParticleSimulationSpace::World) {
        Transform* t = transform();
        // World particles take the object's position and rotation once, at birth, and do not
        // follow it afterwards.
        p.position = t->position() + t->rotation() * offset;
        p.velocity = t->rotation() * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    p.lifetime = std::max(Rand(startLifetime), 1e-3f);
    p.size = Rand(startSize);
    p.color =
        startColors.empty()
            ? Color::White()
            : startColors[std::min(startColors.size() - 1,
                                   static_cast<size_t>(Rand01() * static_cast<float>(startColors.size())))];
    p.rotation = Vec3(Rand01(), Rand01(), Rand01()) * 360.f;
    auto spin = [&] { return Rand(spinSpeed) * (Rand01() < 0.5f ? -1.f : 1.f); };
    p.spin = Vec3(spin(), spin(), spin());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (playing_) {
        float before = playTime_;
        playTime_ += dt;
        // The window includes its start but not its end, so neighbouring steps never fire a burst
        // twice: with steps of 0.1, one at 0 fires in the first step.
        for (const ParticleBurst& b : bursts)
            if (b.time >= before && b.time < playTime_) Emit(b.count);
        // The fraction is carried over so that low rates still emit: 30 a second at 0.02 s gives
        // 0.6, then 1.2, which emits one and keeps 0.2.
        emitCarry_ += rateOverTime * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        if (playTime_ >= duration) {
            if (looping && duration > 0) {
                playTime_ = std::fmod(playTime_, duration);
                // The next window starts at the wrapped time, so bursts before it must fire now:
                // with duration 1, a step from 0.95 to 1.05 wraps to 0.05 and fires a burst at 0.
                for (const ParticleBurst& b : bursts)
                    if (b.time < playTime_) Emit(b.count);
            } else {
                playing_ = false;
            }
        }
    }
    const float fall = kGravity * gravityModifier * dt;
    // Clamped at zero, or a long step with strong drag would reverse the velocity.
    const float keep = std::max(0.f, 1.f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.isDecal) continue;
        p.velocity.y -= fall;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        // Only falling particles land, so one thrown up from below decalHeight can rise first. The
        // age restarts because decalLifetime counts from the landing.
        if (leaveDecal && p.velocity.y < 0 && p.position.y <= decalHeight) {
            p.isDecal = true;
            p.position.y = decalHeight;
            p.velocity = Vec3(0);
            p.age = 0;
            p.lifetime = decalLifetime;
            p.size *= decalSizeMultiplier;
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Tested after the erase, so the action waits for the last particle or decal to expire.
    if (!playing_ && particles_.empty() && stopAction != ParticleStopAction::None) {
        if (stopAction == ParticleStopAction::Destroy)
            Destroy(gameObject());
        else
            SetEnabled(false);
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

void ParticleSystem::Visit(FieldVisitor& v) {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColors", startColors);
    v("gravityModifier", gravityModifier);
    v("rateOverTime", rateOverTime);
    v("shapeRadius", shapeRadius);
    v("leaveDecal", leaveDecal);
    v("decalHeight", decalHeight);
}

}  // namespace tt
