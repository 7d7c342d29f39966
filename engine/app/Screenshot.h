#pragma once
// --screenshot FILE --at-frame N writes the framebuffer as PNG after frame N (after the
// last frame without --at-frame); --screenshot DIR --every N writes DIR/frame_NNNNNN.png
// every N frames.
namespace engine::app {

class App;
void InstallScreenshots(App& app);

}  // namespace engine::app
