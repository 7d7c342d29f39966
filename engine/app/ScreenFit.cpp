/*
 * Turns a page size in CSS pixels into framebuffer dimensions and the scale between the two.
 */
#include "engine/app/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace engine::app {

FramebufferFit FitFramebuffer(double cssW, double cssH, double dpr, double renderScale, double maxPixels) {
    cssW = std::max(1.0, cssW);
    cssH = std::max(1.0, cssH);
    double w = std::min(cssW, cssH * MAX_PORTRAIT_ASPECT), h = cssH;
    double scale = std::min(dpr > 0 ? dpr : 1.0, renderScale > 0 ? renderScale : DEFAULT_RENDER_SCALE);
    // A 400 x 800 page at scale 2 wants 1,280,000 pixels; against a budget of 921,600 the scale
    // drops to 1.697, giving 679 x 1358.
    if (w * h * scale * scale > maxPixels) scale = std::sqrt(maxPixels / (w * h));
    FramebufferFit fit;
    fit.width = std::max(1, static_cast<int>(std::lround(w * scale)));
    fit.height = std::max(1, static_cast<int>(std::lround(h * scale)));
    fit.pixelsPerCssPixel = scale;
    return fit;
}

}  // namespace engine::app
