#pragma once
// A particle emitter: particles are born by rate over time and by bursts, fly with a
// start speed under a share of gravity, and die after their lifetime. Turning emission
// off stops births while live particles finish. Drawing is ParticleSystemRenderer's job.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShapeType { Cone, Circle };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of the system
    int count = 10;
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0, lifetime = 1;
    float startSize = 1;
    float rotation = 0;  // degrees about z
    Color startColor;
};

class ParticleSystem : public Behaviour {
public:
    // --- main ---
    float duration = 5;  // one cycle
    bool looping = true;
    bool playOnAwake = true;
    MinMaxFloat startLifetime{5};
    MinMaxFloat startSpeed{5};
    MinMaxFloat startSize{1};
    MinMaxFloat startRotation{0};
    Color startColor = Color::White();
    float gravityModifier = 0;  // share of (0, -9.81)
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    uint32_t randomSeed = 0;  // 0: drawn from engine::Random when the system wakes

    // --- emission ---
    struct Emission {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<ParticleBurst> bursts;
    } emission;

    // --- shape: cone emits along the object's +y within +-angle degrees from a line of
    // width 2 x radius; circle emits outwards from a disc ---
    struct Shape {
        ParticleShapeType type = ParticleShapeType::Cone;
        float angle = 25;
        float radius = 1;
    } shape;

    // --- over lifetime: linear to these multipliers at death ---
    float endAlpha = 1;
    float endSize = 1;

    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause() { _paused = true; }
    void Clear() { _particles.clear(); }
    // Emits count particles at once, even when stopped.
    void Emit(int count);
    // Advances by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    // Playing with emission on and the cycle not run out.
    bool IsEmitting() const;
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }
    float SystemTime() const { return _time; }
    // Drawing helpers.
    Vector3 WorldPosition(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    // Moves at every simulation step that changes something (for renderers' caches).
    uint64_t ChangeStamp() const { return _stamp; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float Range(const MinMaxFloat& r);
    void EmitOne();

    std::vector<Particle> _particles;
    std::mt19937 _rng;
    bool _seeded = false;
    bool _playing = false;
    bool _paused = false;
    bool _cycleDone = false;
    float _time = 0;
    float _emitAccumulator = 0;
    uint64_t _stamp = 1;
};

}  // namespace engine
