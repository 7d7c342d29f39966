/*
 * Simulates a flat list of particles. EmitOne appends a particle with randomised start values;
 * Simulate ages, moves and compacts the living before it adds the births due in the step. Play,
 * Stop and the end of a cycle govern timed births, while particles already born keep moving unless
 * the system is paused. EmitOne, Stop and Simulate advance the stamp that renderers compare.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void ParticleSystem::Awake() {
    // Emit may get here before the engine wakes the system; the flag keeps the later call from
    // restarting the random sequence.
    if (!_seeded) {
        _rng.seed(randomSeed != 0 ? randomSeed : static_cast<uint32_t>(Random::Range(1, 0x7FFFFFFF)));
        _seeded = true;
    }
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Resuming keeps the cycle time and the emission remainder, and fires no time 0 bursts again.
    if (_paused) {
        _paused = false;
        return;
    }
    if (_playing && !_cycleDone) return;
    _playing = true;
    _cycleDone = false;
    _time = 0;
    _emitAccumulator = 0;
    // Bursts at time 0 fire at once, so a freshly spawned burst shows on its first frame.
    for (const ParticleBurst& b : emission.bursts)
        if (b.time <= 0 && emission.enabled)
            for (int i = 0; i < b.count; ++i) EmitOne();
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    _playing = false;
    _paused = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) _particles.clear();
    ++_stamp;
}

bool ParticleSystem::IsEmitting() const { return _playing && !_paused && !_cycleDone && emission.enabled; }

float ParticleSystem::Range(const MinMaxFloat& r) {
    // A fixed value draws nothing from the generator, so turning one into a range shifts all later
    // draws of the same seed. Reversed bounds are accepted.
    if (r.min == r.max) return r.min;
    return std::uniform_real_distribution<float>(std::min(r.min, r.max), std::max(r.min, r.max))(_rng);
}

void ParticleSystem::Emit(int count) {
    if (!_seeded) Awake();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Births over the limit are dropped, not postponed.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    Particle p;
    Vector3 localPos(0), localDir(0, 1, 0);
    if (shape.type == ParticleShapeType::Cone) {
        localPos.x = Range({-shape.radius, shape.radius});
        float a = Range({-shape.angle, shape.angle}) * Deg2Rad;
        localDir = {-std::sin(a), std::cos(a), 0};
    } else {
        float a = Range({0, 2 * PI});
        // The square root spreads births evenly over the disc's area, where a plain draw would
        // crowd the centre: 0.25 lands at half the radius.
        float r = shape.radius * std::sqrt(Range({0, 1}));
        localDir = {std::cos(a), std::sin(a), 0};
        localPos = localDir * r;
    }
    float speed = Range(startSpeed);
    // World particles take the object's transform once, at birth, and do not follow it afterwards.
    // The object's scale affects their position but not their speed, since directions are only
    // rotated.
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = GetTransform()->TransformPoint(localPos);
        p.velocity = GetTransform()->TransformDirection(localDir) * speed;
    } else {
        p.position = localPos;
        p.velocity = localDir * speed;
    }
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(Range(startLifetime), 1e-4f);
    p.startSize = Range(startSize);
    p.rotation = Range(startRotation);
    p.startColor = startColor;
    _particles.push_back(p);
    ++_stamp;
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    if (_paused || dt <= 0) return;
    // Age and move the living first, so newborns start at age 0 this frame.
    const Vector3 gravity(0, -9.81f * gravityModifier, 0);
    size_t alive = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Survivors slide down over the dead in their old order; alive never passes i, so no
        // unread particle is overwritten.
        _particles[alive++] = p;
    }
    if (!_particles.empty()) ++_stamp;
    _particles.resize(alive);

    if (!_playing || _cycleDone) return;
    float before = _time;
    _time += dt;
    if (emission.enabled) {
        _emitAccumulator += emission.rateOverTime * dt;
        // The fraction carries over to later steps: 10 per second at 0.016 s adds 0.16 a step, so
        // the seventh step reaches 1.12, emits one and keeps 0.12.
        int n = static_cast<int>(_emitAccumulator);
        _emitAccumulator -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) EmitOne();
        // Open at the start and closed at the end, so a burst on the boundary of two steps fires
        // in just one of them.
        for (const ParticleBurst& b : emission.bursts)
            if (b.time > before && b.time <= _time)
                for (int i = 0; i < b.count; ++i) EmitOne();
    }
    if (_time >= duration) {
        if (looping) {
            // The next step's window opens after the wrapped time, so bursts up to it must fire
            // here. With a duration of 5, a clock of 5.1 wraps to 0.1 and fires those from 0 to
            // 0.1.
            _time = std::fmod(_time, std::max(duration, 1e-3f));
            if (emission.enabled)
                for (const ParticleBurst& b : emission.bursts)
                    if (b.time <= _time)
                        for (int i = 0; i < b.count; ++i) EmitOne();
        } else {
            _cycleDone = true;
            _playing = false;  // the system ends; its particles live out their lives
        }
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : GetTransform()->TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With endAlpha 0, a particle halfway through its life has half its starting alpha.
    return p.startColor.WithAlpha(p.startColor.a * (1 + (endAlpha - 1) * t));
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startSize * (1 + (endSize - 1) * t);
}

}  // namespace engine
