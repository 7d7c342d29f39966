#pragma once
// A behaviour is a component with an enabled flag, per-frame ticks and timed routines.
// Routines it starts die when its object is deactivated or destroyed; disabling the
// behaviour alone leaves them running.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    // Runs the routine at once up to its first suspension; then it is resumed by the
    // frame loop. Returns a handle that can stop it or ask whether it still runs.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const;

protected:
    // The defaults note that the class has no such tick, so that the runtime stops
    // calling it: a frame then costs what the behaviours that tick cost, not the pool.
    virtual void Start() {}
    virtual void Update() { _noTick |= NO_UPDATE; }
    virtual void LateUpdate() { _noTick |= NO_LATE_UPDATE; }
    virtual void FixedUpdate() { _noTick |= NO_FIXED_UPDATE; }

    bool EnabledFlag() const override { return _enabled; }

private:
    friend class Runtime;
    friend class GameObject;
    bool _enabled = true;
    bool _started = false;
    bool _registered = false;
    static constexpr uint8_t NO_UPDATE = 1, NO_LATE_UPDATE = 2, NO_FIXED_UPDATE = 4;
    uint8_t _noTick = 0;
    uint8_t _dormant = 0;               // ticks whose runtime list left it out while switched off
    uint64_t _seq = 0;                  // registration order in its runtime
    class Runtime* _runtime = nullptr;  // the runtime it registered with
};

}  // namespace engine
