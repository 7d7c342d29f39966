#pragma once
// A sprite renderer that can be limited to a few rectangles of its own space. Inside them
// it draws exactly what the whole sprite draws there (the same texture, map and tint, only
// clipped), and only they are recomposed when it changes: a sheet fading over an
// identical sheet needs to be drawn only where the two differ.
#include <vector>

#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Picture {

class BandedSpriteRenderer : public engine::render::SpriteRenderer {
public:
    // Rectangles in the renderer's local units; they must not overlap (a pixel inside two
    // would be drawn twice). An empty list draws nothing.
    void SetBands(std::vector<engine::render::Rect> localBands);
    // Back to the whole sprite.
    void ClearBands();
    bool Banded() const { return _banded; }
    const std::vector<engine::render::Rect>& Bands() const { return _bands; }

    void Collect(engine::render::DrawList& out) const override;
    engine::render::Rect WorldBounds() const override;

private:
    std::vector<engine::render::Rect> _bands;
    bool _banded = false;
};

}  // namespace Game::Gameplay::Picture
