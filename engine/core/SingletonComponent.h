#pragma once
// A single-instance component base: Instance() returns the cached component, or the
// first one found among the loaded scene objects, or a new one on a new object named
// "Instance of <type name>". A destroyed instance is looked up again.
#include <string>

#include "engine/core/Runtime.h"

namespace engine {

template <typename T>
class SingletonComponent : public Behaviour {
public:
    static T* Instance() {
        if (T* cached = _instance.Get()) return cached;
        T* found = FindObjectOfType<T>(true);
        if (!found) {
            GameObject* go = GameObject::Create("Instance of " + T::FullTypeName());
            found = go->AddComponent<T>();
        }
        _instance.Reset(found);
        return found;
    }
    static bool HasInstance() { return static_cast<bool>(_instance); }

private:
    static inline Ref<T> _instance;
};

}  // namespace engine
