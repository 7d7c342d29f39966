/*
 * Carries objects and their components through creation, activation and destruction. A change of
 * activation runs down the tree through PropagateActivation, which ends in ActivateComponent or
 * DeactivateComponent for the living components; while the runtime is constructing, waking is
 * queued instead. The flags _awoken and _enabledNotified on each component hold Awake to one call
 * and keep OnEnable and OnDisable paired. A current runtime must exist before Create is called.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(std::string name_) : Object(std::move(name_)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime* rt = Runtime::Current();
    // Has to be owned by a shared_ptr, because DestroyNow calls shared_from_this.
    auto go = std::make_shared<GameObject>(std::move(name));
    GameObject* raw = go.get();
    rt->RegisterObject(go);
    rt->BeginConstruction();  // the transform and parent are set before anything wakes
    auto t = std::make_shared<Transform>();
    raw->_transform = t.get();
    raw->AttachComponent(std::move(t));
    if (parent) raw->_transform->SetParent(parent, false);
    rt->QueueActivation(raw);
    rt->EndConstruction();
    return raw;
}

GameObject* GameObject::Find(std::string_view name) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    for (auto& go : rt->Objects())
        if (go->IsAlive() && go->ActiveInHierarchy() && go->name == name) return go.get();
    return nullptr;
}

// Walks from this object up to the root, and one switched-off ancestor is enough for false. Before
// the transform is set the loop does not run and the object's own flag decides.
bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = _transform; t; t = t->Parent()) {
        const GameObject* go = t->GetGameObject();
        if (!go->_activeSelf) return false;
    }
    return _activeSelf;
}

void GameObject::SetLayer(int layer) {
    // Layers run from 0 to 31; other values are ignored without a message.
    if (layer < 0 || layer > 31 || layer == _layer) return;
    _layer = layer;
    _transform->MarkDirty();  // renderers re-evaluate which cameras see them
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : _transform->Children()) c->GetGameObject()->SetLayerRecursively(layer);
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    Runtime* rt = Runtime::Current();
    // Set before registration and waking, since hooks may ask the component for its object or
    // transform.
    c->_gameObject = this;
    Component* raw = c.get();
    _components.push_back(std::move(c));
    if (auto* b = dynamic_cast<Behaviour*>(raw)) rt->RegisterBehaviour(b);
    // A component added to an inactive object sleeps until PropagateActivation reaches it.
    if (!ActiveInHierarchy()) return;
    if (rt->IsConstructing())
        rt->QueueActivation(this);
    else
        ActivateComponent(raw);
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
    if (it == _components.end()) return;
    Runtime::Current()->Bury(*it);
    _components.erase(it);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // The effective state is compared, not the flag: under an inactive parent both values are
    // false, so no hook runs.
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    bool now = ActiveInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::OnHierarchyChanged(bool wasActive) {
    bool now = ActiveInHierarchy();
    if (now != wasActive) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool active) {
    Runtime* rt = Runtime::Current();
    // Only waking is deferred; switching off runs at once, even during construction.
    if (active && rt->IsConstructing()) {
        rt->QueueActivation(this);
        return;
    }
    // Hooks may add or remove components, which would invalidate an iterator. The index is checked
    // against the current size, and the shared_ptr copy keeps the component alive during its own
    // hook.
    for (size_t i = 0; i < _components.size(); ++i) {
        std::shared_ptr<Component> c = _components[i];
        if (!c->IsAlive()) continue;
        if (active) {
            if (!ActiveInHierarchy()) return;  // an Awake or OnEnable switched us off again
            ActivateComponent(c.get());
        } else {
            DeactivateComponent(c.get());
        }
    }
    // A copy, because hooks may reparent children while the loop runs.
    std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) {
        GameObject* go = child->GetGameObject();
        // A child whose own flag is off was inactive before and stays so, and its whole branch is
        // skipped.
        if (go->IsAlive() && go->_activeSelf) go->PropagateActivation(active);
    }
}

void GameObject::DestroyNow() {
    if (!IsAlive()) return;
    Runtime* rt = Runtime::Current();
    // Copied because each child detaches itself from this transform as it is destroyed. Children
    // go first, while their parent is still alive.
    std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) child->GetGameObject()->DestroyNow();
    // Two passes: the enabled components get OnDisable before the first OnDestroy here, so
    // OnDisable can still reach siblings that have not been torn down.
    for (size_t i = 0; i < _components.size(); ++i) {
        std::shared_ptr<Component> c = _components[i];
        if (!c->IsAlive()) continue;
        if (c->_enabledNotified) {
            c->_enabledNotified = false;
            c->OnDisable();
        }
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllRoutines();
    }
    for (size_t i = 0; i < _components.size(); ++i) {
        std::shared_ptr<Component> c = _components[i];
        if (!c->IsAlive()) continue;
        if (c->_awoken) c->OnDestroy();
        c->MarkDead();
        rt->Bury(c);
    }
    _transform->DetachFromParent();
    MarkDead();
    rt->Bury(shared_from_this());
}

void GameObject::ActivateComponent(Component* c) {
    if (!c->_awoken) {
        // Set before the call, so an Awake that toggles activation cannot start a second Awake.
        c->_awoken = true;
        c->Awake();
        // Awake may have destroyed the component or switched its object off, and then OnEnable
        // must not follow.
        if (!c->IsAlive() || !c->GetGameObject()->ActiveInHierarchy()) return;
    }
    if (c->EnabledFlag() && !c->_enabledNotified) {
        c->_enabledNotified = true;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && b->_dormant) b->_runtime->Wake(b);
        c->OnEnable();
    }
}

void GameObject::DeactivateComponent(Component* c) {
    if (c->_enabledNotified) {
        c->_enabledNotified = false;
        c->OnDisable();
    }
    // Outside the test above, so routines also stop on a behaviour that has no OnEnable
    // outstanding.
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllRoutines();
}

}  // namespace engine
