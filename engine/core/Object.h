#pragma once
// Base of everything that lives in a scene. Objects are owned by the engine (a scene owns
// its game objects, a game object owns its components) and destroyed at the end of a
// frame. Game code keeps references as Ref<T>: a reference to a destroyed object reads as
// empty, so "a destroyed component counts as not found" holds without dangling pointers.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Assert.h"

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(std::string name_ = {});
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int64_t GetInstanceID() const { return _instanceId; }
    // False once the object has been destroyed (at the end of the frame that asked).
    bool IsAlive() const { return _alive; }
    // True between Destroy() and the actual destruction.
    bool IsDestroyRequested() const { return _destroyRequested; }

    // Deferred destruction: at the end of this frame, or of the first frame whose game
    // time reaches now + delay. Destroying a game object destroys its children.
    static void Destroy(Object* obj, float delay = 0.0f);

protected:
    friend class Runtime;
    friend class GameObject;
    void MarkDead() { _alive = false; }
    virtual void DestroyNow() = 0;

private:
    int64_t _instanceId;
    bool _alive = true;
    bool _destroyRequested = false;
};

// A weak reference to an engine object, or to an interface of one. Empty when never set
// or when the object has been destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* p = nullptr) {
        _raw = p;
        if (p) {
            const Object* o = dynamic_cast<const Object*>(p);
            _owner = o ? std::const_pointer_cast<Object>(o->shared_from_this()) : std::weak_ptr<Object>();
            if (!o) _raw = nullptr;
        } else {
            _owner.reset();
        }
    }

    T* Get() const {
        if (!_raw) return nullptr;
        auto o = _owner.lock();
        if (!o || !o->IsAlive()) return nullptr;
        return _raw;
    }
    explicit operator bool() const { return Get() != nullptr; }
    // Reaching through a Ref needs its object alive; test with `if (ref)` first.
    T* operator->() const {
        T* p = Get();
        ENGINE_ASSERT(p, "a Ref reached through after its object was destroyed (or never set)");
        return p;
    }
    T& operator*() const {
        T* p = Get();
        ENGINE_ASSERT(p, "a Ref dereferenced after its object was destroyed (or never set)");
        return *p;
    }
    operator T*() const { return Get(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* _raw = nullptr;
    std::weak_ptr<Object> _owner;
};

// True when p points to a live object (nullptr and destroyed objects are "gone").
inline bool IsAlive(const Object* p) { return p && p->IsAlive(); }

}  // namespace engine
