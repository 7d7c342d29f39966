#include "game/gameplay/peel/FoldedSpriteRenderer.h"

#include <cmath>
#include <vector>

namespace Game::Gameplay::Peel {

void FoldedSpriteRenderer::SetFold(const engine::Vector2& point, const engine::Vector2& normal) {
    if (_hasFold && point == _point && normal == _normal) return;
    _hasFold = true;
    _point = point;
    _normal = normal;
    Touch();
}

void FoldedSpriteRenderer::ClearFold() {
    if (!_hasFold) return;
    _hasFold = false;
    Touch();
}

void FoldedSpriteRenderer::Collect(engine::render::DrawList& out) const {
    const size_t before = out.Items().size();
    SpriteRenderer::Collect(out);
    if (!_hasFold || out.Items().size() == before) return;

    // The half-plane in the quad's unit square: n . (u - p) >= 0 with u = M^-1 (world).
    engine::render::DrawItem item = out.Items().back();
    engine::render::Affine2D inv = item.transform.Inverse();
    engine::Vector2 p = inv.Apply(_point);
    engine::Vector2 q = inv.Apply(_point + engine::Vector2(-_normal.y, _normal.x));  // along the line
    engine::Vector2 inside = inv.Apply(_point + _normal);
    engine::Vector2 dir = q - p;
    engine::Vector2 n(-dir.y, dir.x);
    if (glm::dot(n, inside - p) < 0) n = -n;

    const engine::Vector2 square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<engine::Vector2> poly;
    for (int i = 0; i < 4; ++i) {
        engine::Vector2 a = square[i], b = square[(i + 1) % 4];
        float da = glm::dot(n, a - p), db = glm::dot(n, b - p);
        if (da >= 0) poly.push_back(a);
        if ((da >= 0) != (db >= 0)) poly.push_back(a + (b - a) * (da / (da - db)));
    }
    std::vector<engine::render::DrawItem> items(out.Items().begin(), out.Items().end() - 1);
    out.Clear();
    if (poly.size() >= 3) {
        // Entirely on the visible side: the plain quad draws faster than a polygon.
        if (poly.size() != 4 || poly[0] != square[0] || poly[1] != square[1] || poly[2] != square[2] ||
            poly[3] != square[3])
            item.clipPolygon = std::move(poly);
        items.push_back(std::move(item));
    }
    for (auto& it : items) out.Add(std::move(it));
}

}  // namespace Game::Gameplay::Peel
