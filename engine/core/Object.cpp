/*
 * Numbers objects from one process-wide counter and passes destruction requests on to the current
 * runtime, which carries them out later.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Runtime.h"

namespace engine {

static std::atomic<int64_t> g_nextInstanceId{1};

Object::Object(std::string name_) : name(std::move(name_)), _instanceId(g_nextInstanceId++) {}
Object::~Object() = default;

void Object::Destroy(Object* obj, float delay) {
    if (!obj || !obj->_alive) return;
    Runtime* rt = Runtime::Current();
    // With no current runtime the request is dropped and the object stays alive.
    if (!rt) return;
    obj->_destroyRequested = true;
    rt->RequestDestroy(obj, delay);
}

}  // namespace engine
