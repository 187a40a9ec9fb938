#pragma once
// Burst and continuous particle effects: confetti, splashes (with or without a decal left on the
// ground), grass cuts, puffs. Simulated in Update with the frame's scaled time and a generator of
// its own, so effects never change the game's random sequence.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace tt {

enum class ParticleShape { Sphere, Hemisphere, Cone, Box };
/// Billboard: camera-facing square; Cube: small tumbling box (confetti, chips).
enum class ParticleRenderMode { Billboard, Cube };
enum class ParticleSimulationSpace { World, Local };
enum class ParticleStopAction { None, Destroy, Disable };

struct ParticleBurst {
    float time = 0;  // seconds after Play
    int count = 10;
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Vec3 rotation{0};  // degrees
    Vec3 spin{0};      // degrees a second
    float size = 1;
    float age = 0;
    float lifetime = 1;
    Color color;
    bool isDecal = false;
};

class ParticleSystem : public Component {
    TT_COMPONENT(ParticleSystem)
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;

    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;
    Vec2 startLifetime{0.6f, 1.f};  // min, max seconds
    Vec2 startSpeed{2.f, 4.f};
    Vec2 startSize{0.1f, 0.2f};
    /// Each particle takes one of these at random (white when empty).
    std::vector<Color> startColors{Color::White()};
    /// Size multiplier reached at the end of a particle's life.
    float sizeOverLifetime = 1.f;
    /// Alpha falls to zero over the last part of a particle's life.
    bool fadeOut = true;
    float gravityModifier = 1.f;
    /// Share of the velocity lost per second.
    float drag = 0.f;
    Vec2 spinSpeed{0.f, 0.f};  // degrees a second, random sign per axis
    float rateOverTime = 0.f;
    std::vector<ParticleBurst> bursts{{0.f, 20}};
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.2f;
    float coneAngle = 25.f;  // degrees around the object's up
    Vec3 boxSize{1, 1, 1};
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    BlendMode blend = BlendMode::Transparent;
    int maxParticles = 1000;
    ParticleStopAction stopAction = ParticleStopAction::None;
    /// A particle falling through decalHeight stops there as a flat mark that fades over
    /// decalLifetime seconds.
    bool leaveDecal = false;
    float decalHeight = 0.f;
    float decalLifetime = 3.f;
    float decalSizeMultiplier = 2.f;
    uint32_t seed = 1;

    void Play();
    /// Stops emitting; live particles finish unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    /// Playing or still has live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Advances the effect by `dt` seconds (Update calls it with Time::deltaTime).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    void OnEnable() override { RenderRegistry<ParticleSystem>::Add(this); }
    void OnDisable() override { RenderRegistry<ParticleSystem>::Remove(this); }
    void Visit(FieldVisitor& v) override;

private:
    friend class RenderRegistry<ParticleSystem>;
    float Rand01();
    float Rand(Vec2 range) { return range.x + (range.y - range.x) * Rand01(); }
    void Spawn();

    RenderRegistryIndex registryIndex_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0;
    float emitCarry_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace tt
