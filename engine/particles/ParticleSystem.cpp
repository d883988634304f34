/*
 * Simulates and emits particles in a fixed-size pool whose live entries are the first _count
 * slots. Each tick, Simulate ages and moves the live particles, then walks the emission clock
 * through one or more cycles. EmitWindow turns each stretch of that clock into a particle count,
 * and Emit fills free slots using the shape and the system's own random generator. Play has to
 * start the clock; Stop ends emission but lets live particles finish, while Clear drops them.
 * Setters limit their input before storing it.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

CLEARWAY_REGISTER(ParticleSystem);

namespace {

// The authored ranges, shared by content and the setters.
constexpr float MIN_DURATION = 0.05f;
constexpr float MAX_TIME = 3600.0f;
constexpr float MIN_LIFETIME = 0.01f;
constexpr float MAX_SPEED = 1000.0f;
constexpr float MAX_SIZE = 1000.0f;
constexpr float MAX_COLOR = 100.0f;
constexpr float MAX_GRAVITY = 100.0f;
constexpr float MAX_RATE = 100000.0f;
constexpr int32_t MAX_PARTICLES = 100000;
constexpr float MAX_ANGLE = 90.0f;
constexpr float MAX_RADIUS = 1000.0f;
// A looping cycle can be shorter than a frame; this bounds the cycles one step may run through.
constexpr int MAX_CYCLES_PER_STEP = 1000;

// A non-finite value keeps the old setting, since clamp would let NaN through. Finite values are
// clamped, so a size of 2000 becomes 1000.
float Sanitized(float value, float lo, float hi, float old) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : old;
}

// Works per channel: a NaN in red keeps the old red while the other three still change.
glm::vec4 Sanitized(const glm::vec4& value, const glm::vec4& old) {
    glm::vec4 out;
    for (int i = 0; i < 4; ++i) {
        out[i] = Sanitized(value[i], 0.0f, MAX_COLOR, old[i]);
    }
    return out;
}

} // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("_duration", &ParticleSystem::_duration).Range(MIN_DURATION, MAX_TIME);
    t.Field("_looping", &ParticleSystem::_looping);
    t.Field("_playOnAwake", &ParticleSystem::_playOnAwake);
    t.Field("_startLifetime", &ParticleSystem::_startLifetime).Range(MIN_LIFETIME, MAX_TIME);
    t.Field("_startSpeed", &ParticleSystem::_startSpeed).Range(-MAX_SPEED, MAX_SPEED);
    t.Field("_startSize", &ParticleSystem::_startSize).Range(0, MAX_SIZE);
    t.Field("_startColor", &ParticleSystem::_startColor).Range(0, MAX_COLOR);
    t.Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime);
    t.Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime);
    t.Field("_gravityModifier", &ParticleSystem::_gravityModifier).Range(-MAX_GRAVITY, MAX_GRAVITY);
    t.Field("_rateOverTime", &ParticleSystem::_rateOverTime).Range(0, MAX_RATE);
    t.Field("_bursts", &ParticleSystem::_bursts);
    t.Field("_maxParticles", &ParticleSystem::_maxParticles).Range(0, MAX_PARTICLES);
    t.Field("_shape", &ParticleSystem::_shape);
    t.Field("_simulationSpace", &ParticleSystem::_simulationSpace);
    t.Field("_seed", &ParticleSystem::_seed);
}

// Same mixing steps as the global Random, but with its own state, so emitting does not disturb the
// game's shared sequence.
uint64_t ParticleSystem::Generator::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float ParticleSystem::Generator::Value() {
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // Calling this while already emitting changes nothing; a restart needs Stop first or a
    // finished one-shot cycle.
    if (_emitting) {
        return;
    }
    EnsureCapacity();
    // Reseeding makes each restart repeat the same random draws. Particles still alive from an
    // earlier run stay.
    _random.state = _seed;
    _cycleTime = 0.0f;
    _emitDebt = 0.0f;
    _emitting = true;
}

void ParticleSystem::Stop() {
    _emitting = false;
}

void ParticleSystem::Clear() {
    // Only the count drops; the slots stay allocated and are overwritten by later emission.
    _count = 0;
}

void ParticleSystem::EnsureCapacity() {
    // A new limit rebuilds the pool and loses all live particles; an unchanged one leaves them
    // alone.
    if (_particles.size() != static_cast<size_t>(_maxParticles)) {
        _particles.assign(static_cast<size_t>(_maxParticles), Particle{});
        _count = 0;
    }
}

glm::vec3 ParticleSystem::ParticleWorldPosition(const Particle& particle) const {
    return _simulationSpace == ParticleSimulationSpace::Local
               ? GetTransform().TransformPoint(particle.position)
               : particle.position;
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) {
        return;
    }
    glm::vec3 gravity(0.0f, -GRAVITY * _gravityModifier, 0.0f);
    if (_simulationSpace == ParticleSimulationSpace::Local && _gravityModifier != 0.0f) {
        // Gravity pulls world-down even when the particles ride along with a turned, scaled object.
        const Transform& t = GetTransform();
        // Undoes the object's rotation and then its scale, because the transform applies both
        // again on display. With a scale of 2 the local pull is halved and then doubled back; an
        // axis with zero scale gets no pull, which avoids dividing by zero.
        gravity = glm::inverse(t.Rotation()) * gravity;
        glm::vec3 scale = t.LossyScale();
        for (int i = 0; i < 3; ++i) {
            gravity[i] = scale[i] != 0.0f ? gravity[i] / scale[i] : 0.0f;
        }
    }
    const glm::vec3 dv = gravity * deltaTime;
    // The end points are worked out once per step from the current settings, so changing a start
    // colour or size also affects particles already alive.
    const glm::vec4 color0 = _startColor * _colorOverLifetime._start;
    const glm::vec4 colorDelta = _startColor * _colorOverLifetime._end - color0;
    const float size0 = _startSize * _sizeOverLifetime._start;
    const float sizeDelta = _startSize * _sizeOverLifetime._end - size0;

    size_t i = 0;
    while (i < _count) {
        Particle& p = _particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            // Order does not matter to the renderer (it sorts), so the last one fills the gap.
            p = _particles[--_count];
            // The index stays put because the slot now holds a particle that has not been stepped
            // yet. If the dead one was last, it copies onto itself and the loop ends.
            continue;
        }
        // Velocity is updated before position, so this step's gravity already counts in this
        // step's movement.
        p.velocity += dv;
        p.position += p.velocity * deltaTime;
        float t = p.age / p.lifetime;
        p.color = color0 + colorDelta * t;
        p.size = size0 + sizeDelta * t;
        ++i;
    }

    // Emission comes after the ageing loop, so new particles show at their start point with age 0
    // and first move on the next step.
    float remaining = deltaTime;
    int cycles = 0;
    while (_emitting && remaining > 0.0f) {
        float toEnd = std::max(0.0f, _duration - _cycleTime); // the duration may have shrunk mid-cycle
        // A step ending exactly at the cycle's end takes the path below, so the cycle closes now.
        // With a looping duration of 1, a cycle time of 0.75 and a step of 0.5, the windows are
        // 0.75 to 1 and then 0 to 0.25.
        if (remaining < toEnd) {
            EmitWindow(_cycleTime, _cycleTime + remaining);
            _cycleTime += remaining;
            break;
        }
        EmitWindow(_cycleTime, _duration);
        remaining -= toEnd;
        if (!_looping) {
            _cycleTime = _duration;
            // Only emission ends here; later steps keep ageing the particles that are left.
            _emitting = false;
            break;
        }
        _cycleTime = 0.0f;
        if (++cycles >= MAX_CYCLES_PER_STEP) {
            break; // the rest of an absurdly long step is dropped rather than hanging the frame
        }
    }
}

void ParticleSystem::EmitWindow(float from, float to) {
    // The fraction is carried over so low rates are not lost: at 10 per second and steps of 0.25,
    // the debt of 2.5 emits 2 and keeps 0.5, and the next step emits 3.
    _emitDebt += _rateOverTime * (to - from);
    int64_t count = static_cast<int64_t>(_emitDebt);
    _emitDebt -= static_cast<float>(count);
    for (const ParticleBurst& burst : _bursts) {
        // The start is included and the end is not, so a burst on the border of two windows fires
        // once. A burst at or beyond the duration does not fire.
        if (burst._time >= from && burst._time < to) {
            count += std::max(0, burst._count);
        }
    }
    // The sum is 64-bit because several large bursts could overflow an int; it is capped before
    // narrowing.
    Emit(static_cast<int>(std::min<int64_t>(count, MAX_PARTICLES)));
}

void ParticleSystem::Emit(int count) {
    // Resizing resets the count, so it has to happen before the free room is measured.
    if (_particles.size() != static_cast<size_t>(_maxParticles)) {
        EnsureCapacity();
    }
    const size_t room = _particles.size() - _count;
    // Particles that do not fit are dropped, not saved for later. A negative count is treated as
    // zero.
    const size_t n = std::min(room, static_cast<size_t>(std::max(0, count)));
    if (n == 0) {
        return;
    }
    constexpr float TAU = 2.0f * std::numbers::pi_v<float>;
    const bool world = _simulationSpace == ParticleSimulationSpace::World;
    const Transform& transform = GetTransform();
    const glm::mat4 toWorld = world ? transform.LocalToWorldMatrix() : glm::mat4(1.0f);
    const glm::quat rotation = world ? transform.Rotation() : glm::quat(1, 0, 0, 0);
    const float cosAngle = std::cos(glm::radians(_shape._angle));
    const glm::vec4 color = _startColor * _colorOverLifetime._start;
    const float size = _startSize * _sizeOverLifetime._start;

    // A sphere particle takes three random draws and a cone particle four. Adding or reordering
    // draws changes what a given seed produces.
    for (size_t k = 0; k < n; ++k) {
        glm::vec3 position, direction;
        if (_shape._type == ParticleShapeType::Sphere) {
            // An even spread of z with an even azimuth covers the sphere's surface evenly, without
            // crowding the poles.
            float z = 2.0f * _random.Value() - 1.0f;
            float azimuth = TAU * _random.Value();
            float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {s * std::cos(azimuth), s * std::sin(azimuth), z};
            // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
            // which encloses an eighth of the ball.
            position = direction * (_shape._radius * std::cbrt(_random.Value()));
        } else {
            // The square root fills the disc evenly: a draw of 0.25 lands at half the radius,
            // which encloses a quarter of the area.
            float r = _shape._radius * std::sqrt(_random.Value());
            float theta = TAU * _random.Value();
            position = {r * std::cos(theta), r * std::sin(theta), 0.0f};
            // Picking the cosine evenly spreads directions evenly over the cone's cap. At 90
            // degrees a draw of 0.5 gives a cosine of 0.5, which is 60 degrees off the axis.
            float cz = 1.0f - _random.Value() * (1.0f - cosAngle);
            float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
            float azimuth = TAU * _random.Value();
            direction = {sz * std::cos(azimuth), sz * std::sin(azimuth), cz};
        }
        if (world) {
            // Position takes the full matrix, but direction is only rotated, so the object's scale
            // does not change the speed.
            position = glm::vec3(toWorld * glm::vec4(position, 1.0f));
            direction = rotation * direction;
        }
        Particle& p = _particles[_count++];
        p.position = position;
        // A negative start speed sends particles against the shape's direction, such as towards a
        // sphere's centre.
        p.velocity = direction * _startSpeed;
        p.color = color;
        p.size = size;
        p.age = 0.0f;
        p.lifetime = _startLifetime;
    }
}

void ParticleSystem::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    // Stopping as well as clearing lets Play start afresh when the object is enabled again.
    Stop();
    Clear();
}

void ParticleSystem::OnTick() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::SetDuration(float seconds) {
    _duration = Sanitized(seconds, MIN_DURATION, MAX_TIME, _duration);
}
void ParticleSystem::SetStartLifetime(float seconds) {
    _startLifetime = Sanitized(seconds, MIN_LIFETIME, MAX_TIME, _startLifetime);
}
void ParticleSystem::SetStartSpeed(float speed) {
    _startSpeed = Sanitized(speed, -MAX_SPEED, MAX_SPEED, _startSpeed);
}
void ParticleSystem::SetStartSize(float size) {
    _startSize = Sanitized(size, 0.0f, MAX_SIZE, _startSize);
}
void ParticleSystem::SetStartColor(const glm::vec4& color) {
    _startColor = Sanitized(color, _startColor);
}
void ParticleSystem::SetColorOverLifetime(const ParticleColorOverLifetime& colors) {
    _colorOverLifetime._start = Sanitized(colors._start, _colorOverLifetime._start);
    _colorOverLifetime._end = Sanitized(colors._end, _colorOverLifetime._end);
}
void ParticleSystem::SetSizeOverLifetime(const ParticleSizeOverLifetime& sizes) {
    _sizeOverLifetime._start = Sanitized(sizes._start, 0.0f, MAX_SIZE, _sizeOverLifetime._start);
    _sizeOverLifetime._end = Sanitized(sizes._end, 0.0f, MAX_SIZE, _sizeOverLifetime._end);
}
void ParticleSystem::SetGravityModifier(float modifier) {
    _gravityModifier = Sanitized(modifier, -MAX_GRAVITY, MAX_GRAVITY, _gravityModifier);
}
void ParticleSystem::SetRateOverTime(float perSecond) {
    _rateOverTime = Sanitized(perSecond, 0.0f, MAX_RATE, _rateOverTime);
}
void ParticleSystem::SetBursts(std::vector<ParticleBurst> bursts) {
    // A new burst has no earlier value to fall back on, so one with a non-finite time is removed
    // instead.
    std::erase_if(bursts, [](const ParticleBurst& b) { return !std::isfinite(b._time); });
    for (ParticleBurst& b : bursts) {
        b._time = std::clamp(b._time, 0.0f, MAX_TIME);
        b._count = std::clamp(b._count, 0, MAX_PARTICLES);
    }
    _bursts = std::move(bursts);
}
void ParticleSystem::SetMaxParticles(int32_t count) {
    _maxParticles = std::clamp(count, 0, MAX_PARTICLES);
    // Resizes at once, so changing the limit here removes the live particles immediately.
    EnsureCapacity();
}
void ParticleSystem::SetShape(const ParticleShape& shape) {
    // Any value other than Sphere is stored as Cone, so an out-of-range enum is not kept.
    _shape._type =
        shape._type == ParticleShapeType::Sphere ? ParticleShapeType::Sphere : ParticleShapeType::Cone;
    _shape._angle = Sanitized(shape._angle, 0.0f, MAX_ANGLE, _shape._angle);
    _shape._radius = Sanitized(shape._radius, 0.0f, MAX_RADIUS, _shape._radius);
}

} // namespace engine
