#include "engine/core/WorkClock.h"

#include <emscripten.h>

namespace engine {

// A page cannot read its thread's processor time. A frame's work runs in one stretch of
// the animation frame callback, with nothing else on the page's thread meanwhile, so
// the time elapsed over it is that processor time unless the system took the processor
// away; the browser test reports the thread's processor share to show how much it did.
double WorkClockMs() { return emscripten_get_now(); }

}  // namespace engine
