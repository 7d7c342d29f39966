#include "engine/app/FrameLoop.h"

namespace engine::app {

// By value as the declaration has it: the browser's loop keeps both for the page's frames.
// NOLINTBEGIN(performance-unnecessary-value-param)
void RunFrameLoop(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace engine::app
