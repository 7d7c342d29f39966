#pragma once
// The desktop window: SDL2, portrait and resizable (450 x 975 logical pixels unless
// --size says otherwise), HiDPI aware. The framebuffer keeps the window's initial pixel
// size and is presented scaled to fit, letterboxed, with vsync. The mouse (and touches,
// which SDL turns into mouse events) drive the primary pointer in framebuffer pixels.
#include <string>

#include "engine/app/Backend.h"

namespace engine::app {

// Makes the SDL window, with this title, the backend of App (call once from main).
void RegisterSdlWindowBackend(const std::string& title);

}  // namespace engine::app
