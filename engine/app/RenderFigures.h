#pragma once
// A developer's overlay of the renderer's own figures over the game (F1 in the window
// build): frame time, the share of the screen recomposed, draws and transform-cache
// misses, the cache's and the text cache's bytes. The figures of a frame show in the next.
#include <memory>
#include <string>

#include "engine/render/RenderSystem.h"

namespace engine::app {

class RenderFigures {
public:
    // Toggles the overlay of the current runtime's render system.
    void Toggle();
    bool Visible() const { return static_cast<bool>(_overlay); }
    // After each frame: the work time of the frame just run.
    void Update(double frameMs);

    struct Frame {
        double frameMs = 0;
        render::RenderStats stats;
        long screenPixels = 0;
        int draws = 0, misses = 0;  // compositor draws and cache misses this frame
        size_t cacheBytes = 0, cacheBudget = 0, textBytes = 0;
    };
    // The overlay's lines.
    static std::string Describe(const Frame& f);

private:
    std::shared_ptr<render::Overlay> _overlay;
    int _lastDraws = 0, _lastMisses = 0;
};

}  // namespace engine::app
