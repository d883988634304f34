#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleModules.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine {

/// Smoke, sparks, confetti: particles simulated on the CPU every tick and drawn as billboards by
/// the renderer, which reads Particles().
///
/// A cycle lasts `_duration` seconds; while emitting, particles are born at `_rateOverTime` per
/// second plus the `_bursts`, each at its time in the cycle. A looping system starts a new cycle
/// when one ends; otherwise it stops emitting, and is still playing until its last particle died.
/// Particles fly from the `_shape`, fall with `_gravityModifier` × 9.81 m/s² (world down, also in
/// local space), and change colour and size over their life. The random numbers come from `_seed`,
/// restarted at every Play, so a system repeats exactly.
///
/// Storage is one array of `_maxParticles` particles allocated at Play (or SetMaxParticles); a
/// particle that would exceed it is not emitted, and nothing is allocated while simulating.
/// Deactivating the object stops the system and clears its particles; with `_playOnAwake` it
/// plays again when the object becomes active.
///
/// The setters clamp to the same ranges as content; a NaN or infinite value keeps the old value.
class ParticleSystem : public Component {
public:
    /// Starts emitting from the beginning of a cycle (does nothing while already emitting).
    void Play();
    /// Stops emitting; live particles live out their lifetime.
    void Stop();
    /// Removes every live particle at once.
    void Clear();
    /// True while emitting or while particles are alive.
    bool IsPlaying() const { return _emitting || _count > 0; }
    /// True while new particles are being born.
    bool IsEmitting() const { return _emitting; }
    /// Live particles.
    size_t ParticleCount() const { return _count; }
    /// The live particles, in simulation space (see ParticleWorldPosition).
    std::span<const Particle> Particles() const { return {_particles.data(), _count}; }
    /// A particle's position in the world, whatever the simulation space.
    glm::vec3 ParticleWorldPosition(const Particle& particle) const;
    /// Seconds into the current cycle.
    float CycleTime() const { return _cycleTime; }

    /// Advances the simulation by `deltaTime` seconds (OnTick does this with Time::DeltaTime; tools
    /// and benchmarks call it directly). Non-positive or non-finite steps do nothing.
    void Simulate(float deltaTime);

    // ---- authored settings ----
    /// Seconds per cycle (0.05..3600).
    float Duration() const { return _duration; }
    void SetDuration(float seconds);
    /// Whether a new cycle starts when one ends.
    bool Looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    /// Whether the system plays when its object becomes active (default on).
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    /// Seconds each new particle lives (0.01..3600).
    float StartLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds);
    /// Speed along the shape's direction at birth (-1000..1000).
    float StartSpeed() const { return _startSpeed; }
    void SetStartSpeed(float speed);
    /// Size at birth, before the size over lifetime (0..1000).
    float StartSize() const { return _startSize; }
    void SetStartSize(float size);
    /// Colour at birth, before the colour over lifetime (components 0..100).
    const glm::vec4& StartColor() const { return _startColor; }
    void SetStartColor(const glm::vec4& color);
    /// Colour multiplier from birth to death.
    const ParticleColorOverLifetime& ColorOverLifetime() const { return _colorOverLifetime; }
    void SetColorOverLifetime(const ParticleColorOverLifetime& colors);
    /// Size multiplier from birth to death.
    const ParticleSizeOverLifetime& SizeOverLifetime() const { return _sizeOverLifetime; }
    void SetSizeOverLifetime(const ParticleSizeOverLifetime& sizes);
    /// Multiple of GRAVITY pulling particles world-down (-100..100).
    float GravityModifier() const { return _gravityModifier; }
    void SetGravityModifier(float modifier);
    /// Particles born per second while emitting (0..100000).
    float RateOverTime() const { return _rateOverTime; }
    void SetRateOverTime(float perSecond);
    /// Particles born at once at times in each cycle (NaN times are dropped, the rest clamped).
    const std::vector<ParticleBurst>& Bursts() const { return _bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts);
    /// Capacity of the particle storage (0..100000).
    int32_t MaxParticles() const { return _maxParticles; }
    /// Resizes the storage at once, which clears the live particles.
    void SetMaxParticles(int32_t count);
    /// Where particles are born and which way they fly.
    const ParticleShape& Shape() const { return _shape; }
    void SetShape(const ParticleShape& shape);
    /// Whether live particles move with the object.
    ParticleSimulationSpace SimulationSpace() const { return _simulationSpace; }
    void SetSimulationSpace(ParticleSimulationSpace space) { _simulationSpace = space; }
    /// Seed of the random numbers, used from the next Play.
    uint32_t Seed() const { return _seed; }
    void SetSeed(uint32_t seed) { _seed = seed; }

    /// Earth's gravity that `_gravityModifier` scales, in m/s².
    static constexpr float GRAVITY = 9.81f;

    /// Plays with `_playOnAwake`.
    void OnEnable() override;
    /// Stops and clears.
    void OnDisable() override;
    /// Simulates one frame of Time::DeltaTime.
    void OnTick() override;

    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    /// splitmix64: small, fast and good enough for scattering particles.
    struct Generator {
        uint64_t state = 0;
        uint64_t Next();
        /// A float in [0, 1).
        float Value();
    };

    void EnsureCapacity();
    void Emit(int count);
    void EmitWindow(float from, float to);

    float _duration = 5.0f;
    bool _looping = true;
    bool _playOnAwake = true;
    float _startLifetime = 5.0f;
    float _startSpeed = 5.0f;
    float _startSize = 1.0f;
    glm::vec4 _startColor{1.0f};
    ParticleColorOverLifetime _colorOverLifetime;
    ParticleSizeOverLifetime _sizeOverLifetime;
    float _gravityModifier = 0.0f;
    float _rateOverTime = 10.0f;
    std::vector<ParticleBurst> _bursts;
    int32_t _maxParticles = 1000;
    ParticleShape _shape;
    ParticleSimulationSpace _simulationSpace = ParticleSimulationSpace::Local;
    uint32_t _seed = 1;

    std::vector<Particle> _particles; // fixed capacity: resized only by EnsureCapacity
    size_t _count = 0;
    bool _emitting = false;
    float _cycleTime = 0.0f;
    float _emitDebt = 0.0f; // fractional particles owed by the rate
    Generator _random;
};

} // namespace engine
