/*
 * Answers whether a component is effectively active and carries out the destruction of a single
 * component.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace engine {

Component::Component() : Object() {}
Component::~Component() = default;

Transform* Component::GetTransform() const { return _gameObject ? _gameObject->GetTransform() : nullptr; }

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && _gameObject && _gameObject->ActiveInHierarchy() && EnabledFlag();
}

void Component::DestroyNow() {
    if (!IsAlive()) return;
    if (_gameObject && _gameObject->_transform == this) return;  // a transform goes with its object
    if (_enabledNotified) {
        // Cleared before the hook, so a nested DestroyNow from OnDisable cannot call OnDisable
        // twice.
        _enabledNotified = false;
        OnDisable();
    }
    if (auto* b = dynamic_cast<Behaviour*>(this)) b->StopAllRoutines();
    if (_awoken) OnDestroy();
    // Marked dead only after OnDestroy, so the hook still runs on a live component.
    MarkDead();
    if (_gameObject) _gameObject->RemoveComponent(this);
}

}  // namespace engine
