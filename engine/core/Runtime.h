#pragma once
// The runtime owns the scene's objects, the frame loop's phases, the routine scheduler
// and per-runtime services (tween manager, renderer, physics world...). One runtime is
// current at a time; the static helpers (Object::Destroy, GameObject::Create, Time)
// act on it.
//
// Frame order of Step():
//   Input systems -> fixed steps (behaviours' FixedUpdate, then FixedUpdate systems)
//   -> EarlyUpdate systems -> Start, Update -> routines -> PostUpdate systems (tweens)
//   -> LateUpdate -> Render systems -> end-of-frame routines -> deferred destruction.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

enum class Phase { Input, FixedUpdate, EarlyUpdate, PostUpdate, Render, PostRender };

class RuntimeService {
public:
    virtual ~RuntimeService() = default;
};

// A function that builds a fresh object hierarchy and returns its root.
using ObjectTemplate = std::function<GameObject*()>;

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();

    // One frame of unscaled duration dt seconds.
    void Step(double dt);
    bool InFrame() const { return _inFrame; }
    // Off: frames skip the Render phase (canvas layout, drawing, cameras' after-render
    // callbacks); everything else runs. For in-process runs whose frames nobody looks at.
    void SetDrawing(bool on) { _drawing = on; }
    bool Drawing() const { return _drawing; }

    // --- objects ---
    const std::vector<std::shared_ptr<GameObject>>& Objects() const { return _objects; }
    std::vector<GameObject*> RootObjects() const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    void DontDestroyOnLoad(GameObject* go);
    // Destroys at once, skipping the end-of-frame deferral; for scene loads and tests.
    void DestroyImmediate(Object* obj);

    // Builds a template; the new hierarchy is placed before any of its components wake.
    GameObject* Instantiate(const ObjectTemplate& t, Transform* parent = nullptr);
    GameObject* Instantiate(const ObjectTemplate& t, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // While construction is open, new objects and components wait with Awake/OnEnable
    // until it closes.
    void BeginConstruction() { ++_constructionDepth; }
    void EndConstruction();
    bool IsConstructing() const { return _constructionDepth > 0; }

    // --- scenes ---
    using SceneBuilder = std::function<void(Runtime&)>;
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    // Destroys every object not kept across loads and runs the scene's builder. Called
    // during a frame it takes effect at the end of that frame. False for an unknown name.
    bool LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return _sceneName; }

    // --- phases and services ---
    int AddSystem(Phase phase, std::function<void()> fn, int order = 0);
    void RemoveSystem(int id);

    template <typename T>
    T& GetService() {
        auto it = _services.find(std::type_index(typeid(T)));
        if (it != _services.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        _services.emplace(std::type_index(typeid(T)), std::move(s));
        _serviceOrder.push_back(std::type_index(typeid(T)));
        return ref;
    }
    template <typename T>
    T* FindService() const {
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    RoutineScheduler& Routines() { return _routines; }

    // --- called by the core itself ---
    void RequestDestroy(Object* obj, float delay);
    void RegisterObject(std::shared_ptr<GameObject> go);
    void RegisterBehaviour(Behaviour* b);
    // A behaviour was switched on: back into the ticks it was left out of.
    void Wake(Behaviour* b);
    void QueueActivation(GameObject* go);
    void Bury(std::shared_ptr<Object> obj);

private:
    struct System {
        int id;
        Phase phase;
        int order;
        std::function<void()> fn;
    };
    struct PendingDestroy {
        std::weak_ptr<Object> obj;
        double due;
    };
    void RunSystems(Phase phase);
    void ProcessDestroyQueue(bool all);
    void Compact();
    void DoLoadScene(const std::string& name);
    void DestroyAllObjects(bool keepPersistent);

    std::vector<std::shared_ptr<GameObject>> _objects;
    // Every registered behaviour, in registration order; those not started yet; and
    // per tick those whose class has it (the rest drop out after their first call).
    std::vector<Behaviour*> _behaviours;
    std::vector<Behaviour*> _unstarted;
    // A tick's list leaves out behaviours found switched off ("dormant" for that tick,
    // until they are switched on: then they wait in `woken` to be merged back in order),
    // so a pool of switched-off objects costs nothing per frame.
    struct TickList {
        uint8_t bit;                   // the behaviour's "has no such tick" and "dormant" bit
        std::vector<Behaviour*> list;  // by registration order
        std::vector<Behaviour*> woken;
    };
    TickList _updaters{Behaviour::NO_UPDATE, {}, {}}, _lateUpdaters{Behaviour::NO_LATE_UPDATE, {}, {}},
        _fixedUpdaters{Behaviour::NO_FIXED_UPDATE, {}, {}};
    uint64_t _nextSeq = 0;
    // Ticks the behaviours of `t` registered before `last`.
    void Tick(TickList& t, uint64_t last, void (Behaviour::*tick)());
    static void MergeWoken(TickList& t);
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<std::shared_ptr<Object>> _graveyard;  // destroyed, freed after compaction (empty: nothing died)
    // Weak: an object destroyed at once while construction is open must not be woken.
    std::vector<std::weak_ptr<Object>> _pendingActivation;
    std::vector<System> _systems;
    int _nextSystemId = 1;
    bool _systemsDirty = false;
    std::map<std::type_index, std::unique_ptr<RuntimeService>> _services;
    std::vector<std::type_index> _serviceOrder;
    RoutineScheduler _routines;
    int _constructionDepth = 0;
    bool _inFrame = false;
    bool _drawing = true;
    double _fixedTime = 0;
    std::string _sceneName;
    std::string _pendingScene;
    Runtime* _previous = nullptr;
};

template <typename T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (auto& go : _objects) {
        if (!go->IsAlive() || (!includeInactive && !go->ActiveInHierarchy())) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& go : _objects) {
        if (!go->IsAlive() || (!includeInactive && !go->ActiveInHierarchy())) continue;
        for (T* c : go->GetComponents<T>()) out.push_back(c);
    }
    return out;
}

// Shorthands on the current runtime.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
inline GameObject* Instantiate(const ObjectTemplate& t, Transform* parent = nullptr) {
    ENGINE_ASSERT(Runtime::Current(), "Instantiate without a current runtime");
    return Runtime::Current()->Instantiate(t, parent);
}
inline GameObject* Instantiate(const ObjectTemplate& t, const Vector3& p, const Quaternion& r,
                               Transform* parent = nullptr) {
    ENGINE_ASSERT(Runtime::Current(), "Instantiate without a current runtime");
    return Runtime::Current()->Instantiate(t, p, r, parent);
}

}  // namespace engine
