/*
 * Draws a sprite clipped to its bands by running the base renderer once per band, and shrinks the
 * reported bounds to match. Collect and WorldBounds must make the same choice: without banding, or
 * under a turned transform, both fall back to the whole sprite, so the bounds describe what is
 * drawn.
 */
#include "game/gameplay/picture/BandedSpriteRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Game::Gameplay::Picture {

using namespace engine;
using namespace engine::render;

void BandedSpriteRenderer::SetBands(std::vector<Rect> localBands) {
    // Testing _banded matters for an empty list: it equals the cleared _bands, yet must still
    // switch from the whole sprite to nothing.
    if (_banded && localBands == _bands) return;
    _bands = std::move(localBands);
    _banded = true;
    Touch();
}

void BandedSpriteRenderer::ClearBands() {
    if (!_banded) return;
    _bands.clear();
    _banded = false;
    Touch();
}

void BandedSpriteRenderer::Collect(DrawList& out) const {
    if (!_banded) return SpriteRenderer::Collect(out);
    // Clips are world rectangles: a turned sprite's bands would not be upright.
    const Affine2D world = WorldAffine(*GetTransform());
    if (world.Turns()) return SpriteRenderer::Collect(out);
    for (const Rect& band : _bands) {
        out.PushClip(world.MapRect(band));
        SpriteRenderer::Collect(out);
        out.PopClip();
    }
}

Rect BandedSpriteRenderer::WorldBounds() const {
    const Rect whole = SpriteRenderer::WorldBounds();
    const Affine2D world = WorldAffine(*GetTransform());
    if (!_banded || world.Turns()) return whole;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const Rect& band : _bands) {
        const Rect b = world.MapRect(band);
        const float bx0 = std::max(b.x, whole.x), by0 = std::max(b.y, whole.y);
        const float bx1 = std::min(b.XMax(), whole.XMax()), by1 = std::min(b.YMax(), whole.YMax());
        if (bx1 <= bx0 || by1 <= by0) continue;
        // The first visible band sets the box and later ones widen it: spans 2..3 and 5..6 give
        // 2..6. Without `any`, the zero start values would stretch the box to the world origin.
        x0 = any ? std::min(x0, bx0) : bx0, y0 = any ? std::min(y0, by0) : by0;
        x1 = any ? std::max(x1, bx1) : bx1, y1 = any ? std::max(y1, by1) : by1;
        any = true;
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect{};
}

}  // namespace Game::Gameplay::Picture
