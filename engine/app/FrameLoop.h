#pragma once
// Who drives the frames: natively a plain loop; in the browser its animation frames (the
// page must get control back after every frame to draw and to deliver input).
#include <functional>

namespace engine::app {

// Calls frame until it returns false, then finish. In the browser it hands both to the
// page's animation frames and never returns to its caller (whose locals stay valid).
void RunFrameLoop(std::function<bool()> frame, std::function<void()> finish);

}  // namespace engine::app
