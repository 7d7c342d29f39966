#pragma once
// The paintable canvas as the painting pieces see it: its bounding box in world units
// and its size in screen pixels. The background's canvas provides it in the scene.
#include "engine/core/Math.h"

namespace Game::Gameplay::Paint {

struct CanvasArea {
    engine::Vector3 CanvasMinPosition{0, 0, 0};
    engine::Vector3 CanvasMaxPosition{0, 0, 0};
    engine::Vector3 CanvasCenterPosition{0, 0, 0};
    float PixelWidth = 0;
    float PixelHeight = 0;

    // A canvas of `size` world units centred on `center`, seen at `pixelsPerUnit`.
    static CanvasArea Around(engine::Vector3 center, engine::Vector2 size, float pixelsPerUnit) {
        CanvasArea a;
        a.CanvasCenterPosition = center;
        a.CanvasMinPosition = center - engine::Vector3(size.x / 2, size.y / 2, 0);
        a.CanvasMaxPosition = center + engine::Vector3(size.x / 2, size.y / 2, 0);
        a.PixelWidth = size.x * pixelsPerUnit;
        a.PixelHeight = size.y * pixelsPerUnit;
        return a;
    }
};

}  // namespace Game::Gameplay::Paint
