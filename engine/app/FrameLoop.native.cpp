#include "engine/app/FrameLoop.h"

namespace engine::app {

void RunFrameLoop(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}

}  // namespace engine::app
