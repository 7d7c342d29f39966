#include "engine/app/FrameLoop.h"

#include <emscripten.h>

namespace engine::app {
namespace {
std::function<bool()> g_frame;
std::function<void()> g_finish;

void OnAnimationFrame() {
    if (g_frame()) return;
    emscripten_cancel_main_loop();
    g_finish();
}
}  // namespace

void RunFrameLoop(std::function<bool()> frame, std::function<void()> finish) {
    g_frame = std::move(frame);
    g_finish = std::move(finish);
    // fps 0: the browser's animation frame. Simulating an infinite loop unwinds the
    // caller without returning, so the application object in main stays alive.
    emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

}  // namespace engine::app
