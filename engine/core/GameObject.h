/*
 * Declares the object that owns components and defines the typed lookups over them. AddComponent
 * builds a component and passes it to AttachComponent, which may wake it at once. The lookups skip
 * dead components and match by dynamic_cast, going through this object, down the tree or up to the
 * root. The lookup templates of Component are defined here too, because they forward to a
 * GameObject and need its full definition.
 */
#pragma once
// A game object: a name, an active flag, a render layer, a transform and owned components.
// Created into the current runtime's scene; destroyed (deferred) through Object::Destroy.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;

class GameObject : public Object {
public:
    // Only builds the bare object; Create also registers it with the runtime and gives it a
    // transform, which most methods here rely on.
    explicit GameObject(std::string name);
    ~GameObject() override;

    // Creates an object in the current runtime. With a parent, the new object keeps its
    // local zero position under it.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First active object with this name, or nullptr.
    static GameObject* Find(std::string_view name);

    // Null until Create has made the transform.
    Transform* GetTransform() const { return _transform; }

    // On an active object outside construction, Awake and OnEnable have already run when this
    // returns, so anything the caller sets through the pointer comes too late for them. Pass what
    // they need as constructor arguments.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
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
    // An existing component of a type derived from T counts as a match, so nothing is added then.
    template <typename T>
    T* GetOrAddComponent() {
        if (T* c = GetComponent<T>()) return c;
        return AddComponent<T>();
    }
    // The live list, not a copy: adding or removing a component invalidates iterators into it.
    // After the object is destroyed it can still hold dead components.
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

    void SetActive(bool active);
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    // Sets the layer of this object and every object below it.
    void SetLayerRecursively(int layer);

    std::string tag = "Untagged";
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Kept across scene loads (applies to the root of this object's hierarchy).
    bool IsPersistent() const { return _persistent; }

private:
    friend class Transform;
    friend class Runtime;
    // Component::DestroyNow needs RemoveComponent and _transform.
    friend class Component;
    void AttachComponent(std::shared_ptr<Component> c);
    void RemoveComponent(Component* c);
    // The caller passes the effective state from before the move; hooks run only if it differs
    // from the present one.
    void OnHierarchyChanged(bool wasActive);
    void PropagateActivation(bool active);
    void DestroyNow() override;
    static void ActivateComponent(Component* c);
    static void DeactivateComponent(Component* c);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    // Kept in the order of attachment, which is also the order of lookups and hooks.
    std::vector<std::shared_ptr<Component>> _components;
    // Not owning: the shared_ptr in _components keeps the transform alive.
    Transform* _transform = nullptr;
    // The object's own switch; the effective state also depends on its ancestors.
    bool _activeSelf = true;
    bool _persistent = false;
    int _layer = 0;
};

// ---- template definitions ----------------------------------------------------------

template <typename T>
T* GameObject::GetComponent() const {
    // The first match in attachment order wins, and T may be a base class. The component's enabled
    // flag plays no part.
    for (auto& c : _components)
        if (c->IsAlive())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (c->IsAlive())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    // Tested again at each level, so an inactive child cuts off its whole branch unless inactive
    // objects are included.
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : _components) {
        if (!c->IsAlive()) continue;
        if (T* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    // Depth first: with children A and B, everything under A is collected before B itself.
    for (Transform* child : _transform->Children()) {
        GameObject* go = child->GetGameObject();
        if (!go->IsAlive()) continue;
        go->CollectInChildren(out, includeInactive, firstOnly);
        // Stops the siblings at each level of the recursion once a match is found.
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    // Begins with this object itself, and also looks at inactive ancestors.
    for (Transform* t = _transform; t; t = t->Parent())
        if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    // The component must already be attached, as _gameObject is used without a test; in a
    // component's constructor it is still null.
    return _gameObject->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return _gameObject->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool inc) const {
    return _gameObject->GetComponentInChildren<T>(inc);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return _gameObject->GetComponentsInChildren<T>(inc);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace engine
