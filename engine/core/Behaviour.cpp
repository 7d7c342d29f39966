/*
 * Switches a behaviour on and off, pairing OnEnable with OnDisable through _enabledNotified, and
 * passes its routines to the current runtime with the behaviour as their owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    GameObject* go = GetGameObject();
    // In these states only the flag changes and no callback runs.
    if (!go || !IsAlive() || !_awoken || !go->ActiveInHierarchy()) return;
    if (enabled && !_enabledNotified) {
        // Set before the callback, so that an OnEnable which calls SetEnabled(false) is matched by
        // an OnDisable at once.
        _enabledNotified = true;
        if (_dormant) _runtime->Wake(this);
        OnEnable();
    } else if (!enabled && _enabledNotified) {
        _enabledNotified = false;
        OnDisable();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    GameObject* go = GetGameObject();
    if (!IsAlive() || !go || !go->ActiveInHierarchy()) {
        Log::Warning(
            "Routine couldn't be started because the game object '" + (go ? go->name : std::string()) + "' is inactive",
            this);
        return {};
    }
    return Runtime::Current()->Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    // Without a current runtime, stopping does nothing; StartRoutine has no such check and needs
    // one to exist.
    if (Runtime* rt = Runtime::Current()) rt->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) rt->Routines().StopAllOwnedBy(this);
}

int Behaviour::RunningRoutineCount() const {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Routines().CountOwnedBy(this) : 0;
}

}  // namespace engine
