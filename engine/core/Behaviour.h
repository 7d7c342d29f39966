#pragma once
// A behaviour is a component with an enabled flag, per-frame ticks and timed routines.
// Routines it starts die when its object is deactivated or destroyed; disabling the
// behaviour alone leaves them running.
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
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}

    bool EnabledFlag() const override { return _enabled; }

private:
    friend class Runtime;
    friend class GameObject;
    bool _enabled = true;
    bool _started = false;
    bool _registered = false;
};

}  // namespace engine
