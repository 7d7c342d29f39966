/*
 * Works out how many screen pixels one canvas unit takes, from a fixed factor or from the screen
 * size against a reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: {
            float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Blends in log space so that opposite ratios cancel: sx 2 and sy 0.5 with m 0.5 give
            // 1, where a plain average would give 1.25.
            return std::pow(2.0f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
        }
    }
    return 1;
}

}  // namespace engine::ui
