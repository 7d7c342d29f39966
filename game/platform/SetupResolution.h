#pragma once
// At start, screens taller than 1024 pixels switch to a resolution 1024 pixels high with
// the aspect kept (cheaper to fill on tall phones); smaller screens keep their size.
#include <functional>

#include "engine/core/Behaviour.h"

struct ResolutionRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = true;
    int preferredRefreshRate = 15;
    bool operator==(const ResolutionRequest&) const = default;
};

class SetupResolution : public engine::Behaviour {
public:
    static constexpr int MAX_HEIGHT = 1024;

    // The request for a screen of this size: both sides scaled by min(1024 / height, 1)
    // and truncated.
    static ResolutionRequest ResolutionFor(int screenWidth, int screenHeight);

    // Where the request goes; by default the engine's screen size. The window backend
    // may replace it to resize its framebuffer.
    static inline std::function<void(const ResolutionRequest&)> RequestResolution;

protected:
    void Start() override;
};
