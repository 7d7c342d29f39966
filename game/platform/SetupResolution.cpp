/*
 * Works out a size at start and gives it to the RequestResolution hook, or to the engine when no
 * hook is set. Only the hook receives the full-screen flag and refresh rate; the fallback passes
 * just width and height.
 */
#include "game/platform/SetupResolution.h"

#include <algorithm>

#include "engine/core/Input.h"

ResolutionRequest SetupResolution::ResolutionFor(int screenWidth, int screenHeight) {
    ResolutionRequest r;
    if (screenWidth <= 0 || screenHeight <= 0) {  // no screen yet: leave it alone
        r.width = screenWidth;
        r.height = screenHeight;
        return r;
    }
    // A screen of 1080 by 2048 gives 0.5 and so 540 by 1024; for 720 by 1000 the cap at 1 prevents
    // enlarging.
    float ratio = std::min(static_cast<float>(MAX_HEIGHT) / static_cast<float>(screenHeight), 1.0f);
    r.width = static_cast<int>(static_cast<float>(screenWidth) * ratio);
    r.height = static_cast<int>(static_cast<float>(screenHeight) * ratio);
    return r;
}

void SetupResolution::Start() {
    ResolutionRequest r = ResolutionFor(engine::Screen::Width(), engine::Screen::Height());
    if (RequestResolution)
        RequestResolution(r);
    else
        engine::Screen::SetSize(r.width, r.height);
}
