/*
 * Turns a canvas's pixels into a texture, flipping the row order and undoing the alpha
 * premultiplication on the way.
 */
#include "game/scene/VectorArt.h"

#include <algorithm>
#include <vector>

namespace Game::Scene {

std::shared_ptr<engine::render::Texture2D> TextureFromPixels(const engine::vector::PixelBuffer& px) {
    auto tex = engine::render::Texture2D::Create(std::max(1, px.Width), std::max(1, px.Height));
    std::vector<engine::render::Color32> out(size_t(tex->Width()) * tex->Height());
    for (int y = 0; y < px.Height; ++y) {
        const uint8_t* row = px.At(0, y);
        engine::render::Color32* dst = out.data() + size_t(px.Height - 1 - y) * px.Width;
        for (int x = 0; x < px.Width; ++x, row += 4) {
            const int a = row[3];
            // Divides by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            // Alpha 0 yields 0 instead of a division by zero.
            auto un = [a](int v) { return uint8_t(a ? std::min(255, (v * 255 + a / 2) / a) : 0); };
            dst[x] = {un(row[0]), un(row[1]), un(row[2]), uint8_t(a)};
        }
    }
    tex->SetPixels32(out);
    tex->Apply(true);
    return tex;
}

}  // namespace Game::Scene
