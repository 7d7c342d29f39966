#pragma once
// How much a render system drew in its last frame.
namespace engine::render {

struct RenderStats {
    bool fullRedraw = false;
    long damagedPixels = 0;  // framebuffer pixels recomposed this frame
    int itemsDrawn = 0;      // draw items composited (all targets)
    int camerasDrawn = 0;
    long targetPixelsDrawn = 0;  // pixels recomposed in cameras' own targets
    // Pixels composited through one layer, summed over every clear, draw item and masked
    // run drawn (within the damage): what drawing less beneath opaque sprites saves.
    long layerPixels = 0;
    // Of damagedPixels, those put down from the kept backdrop (only what lies above it
    // drawn over them), and the backdrop's own pixels drawn (where beneath changed).
    long backdropPixels = 0;
    long backdropDrawnPixels = 0;
    // Pixels not recomposed but moved along from the last frame (a large sprite slid by
    // whole pixels: DamageTracker::PlanScroll).
    long scrolledPixels = 0;
};

}  // namespace engine::render
