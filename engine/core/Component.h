#pragma once
// A component is owned by one game object. The lifecycle hooks are called by the engine:
// Awake once when the object is first active in the hierarchy, OnEnable/OnDisable at each
// change of effective activation, OnDestroy when destroyed (only if it was awoken).
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Whether the component takes part in the frame: its object is active in the
    // hierarchy and, for behaviours, it is enabled.
    bool IsActiveAndEnabled() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Components without an enabled flag count as always enabled.
    virtual bool EnabledFlag() const { return true; }

    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Runtime;
    friend class Behaviour;
    GameObject* _gameObject = nullptr;
    bool _awoken = false;
    bool _enabledNotified = false;  // OnEnable called and OnDisable not yet
};

}  // namespace engine
