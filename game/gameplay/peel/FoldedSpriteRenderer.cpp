#include "game/gameplay/peel/FoldedSpriteRenderer.h"

#include <algorithm>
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

    // The quad is drawn in bands: bands wholly on the visible side are plain sub-quads
    // whose drawing the compositor keeps from frame to frame, bands wholly behind the
    // fold are left out, and only the bands the fold crosses are clipped, each to just
    // the rectangle around its visible part.
    // Band edges and the clipped rectangles lie on whole texels: drawn one texel to a
    // screen pixel, neighbouring parts then meet without a seam.
    const float texW = std::max(1.0f, item.source.width), texH = std::max(1.0f, item.source.height);
    auto snapDown = [](float v, float n) { return std::floor(v * n + 1e-3f) / n; };
    auto snapUp = [](float v, float n) { return std::ceil(v * n - 1e-3f) / n; };
    const int bands = std::max(1, _bands);
    std::vector<engine::render::DrawItem> items(out.Items().begin(), out.Items().end() - 1);
    out.Clear();
    for (int band = 0; band < bands; ++band) {
        const float b0 = snapDown(float(band) / bands, texH), b1 = snapDown(float(band + 1) / bands, texH);
        if (b1 <= b0) continue;
        const engine::Vector2 rect[4] = {{0, b0}, {1, b0}, {1, b1}, {0, b1}};
        std::vector<engine::Vector2> poly;
        for (int i = 0; i < 4; ++i) {
            engine::Vector2 a = rect[i], b = rect[(i + 1) % 4];
            float da = glm::dot(n, a - p), db = glm::dot(n, b - p);
            if (da >= 0) poly.push_back(a);
            if ((da >= 0) != (db >= 0)) poly.push_back(a + (b - a) * (da / (da - db)));
        }
        if (poly.size() < 3) continue;
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (engine::Vector2 v : poly) {
            u0 = std::min(u0, v.x), v0 = std::min(v0, v.y);
            u1 = std::max(u1, v.x), v1 = std::max(v1, v.y);
        }
        u0 = std::max(0.0f, snapDown(u0, texW)), u1 = std::min(1.0f, snapUp(u1, texW));
        v0 = std::max(b0, snapDown(v0, texH)), v1 = std::min(b1, snapUp(v1, texH));
        const float du = u1 - u0, dv = v1 - v0;
        if (du <= 1e-6f || dv <= 1e-6f) continue;
        engine::render::DrawItem part = item;
        part.transform = item.transform * engine::render::Affine2D::Translate(u0, v0) *
                         engine::render::Affine2D::Scale(du, dv);
        part.source = {item.source.x + item.source.width * u0, item.source.y + item.source.height * v0,
                       item.source.width * du, item.source.height * dv};
        bool whole = poly.size() == 4;
        for (engine::Vector2& v : poly) {
            v = {(v.x - u0) / du, (v.y - v0) / dv};
            whole = whole && (v.x <= 1e-5f || v.x >= 1 - 1e-5f) && (v.y <= 1e-5f || v.y >= 1 - 1e-5f);
        }
        if (!whole) part.clipPolygon = std::move(poly);
        items.push_back(std::move(part));
    }
    for (auto& it : items) out.Add(std::move(it));
}

}  // namespace Game::Gameplay::Peel
