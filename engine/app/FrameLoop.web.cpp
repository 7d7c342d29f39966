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
    // caller without returning; the destructors on the way run (WebAssembly exceptions),
    // so what the frames use must not live on that stack (main keeps its app on the heap).
    emscripten_set_main_loop(OnAnimationFrame, 0, 1);
}

}  // namespace engine::app
