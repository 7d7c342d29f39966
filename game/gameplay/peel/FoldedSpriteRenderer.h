#pragma once
// A sprite drawn only on one side of the fold line: the part of a peel image that lies
// on the handle's side. The fold is a half-plane (a point on the line and the normal
// pointing to the visible side); drawing clips the sprite's quad by it, which costs a
// polygon clip instead of a full-screen mask pass every frame the fold moves.
#include "engine/render/SpriteRenderer.h"

namespace Game::Gameplay::Peel {

class FoldedSpriteRenderer : public engine::render::SpriteRenderer {
public:
    // Horizontal bands the quad is cut into for drawing: worth it for an image that lies
    // still (its whole bands are drawn from the compositor's cache), not for one that
    // turns every frame.
    void SetBands(int bands) { _bands = bands; }

    void SetFold(const engine::Vector2& point, const engine::Vector2& normal);
    void ClearFold();
    bool HasFold() const { return _hasFold; }

    void Collect(engine::render::DrawList& out) const override;

private:
    int _bands = 1;
    bool _hasFold = false;
    engine::Vector2 _point{0, 0};
    engine::Vector2 _normal{0, 1};
};

}  // namespace Game::Gameplay::Peel
