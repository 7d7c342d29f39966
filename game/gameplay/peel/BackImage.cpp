#include "game/gameplay/peel/BackImage.h"

#include <algorithm>
#include <vector>

#include "engine/core/FrameTrace.h"

namespace Game::Gameplay::Peel {

namespace {

using engine::render::Color32;

// One pixel of the back image: the back's pixel `p` over the paper, where the front
// photograph's alpha there is `frontAlpha`.
class BackPixel {
public:
    explicit BackPixel(engine::Color paper) : _paper(Color32::From(paper)) {}

    uint32_t operator()(uint32_t p, uint8_t frontAlpha) {
        using engine::render::Premultiply;
        // Most of the sheet is opaque or a hole: those two come out as the back and as
        // the paper, the same bytes the blend below gives them.
        if ((p >> 24) == 255) return p;
        const float pa = _paper.a / 255.0f * (frontAlpha / 255.0f);
        if ((p >> 24) == 0)
            return pa > 0 ? Premultiply({_paper.r, _paper.g, _paper.b, static_cast<uint8_t>(pa * 255.0f + 0.5f)}) : 0;
        // The back is mostly one translucent tint: the blend of the pixel before is often
        // this one's too.
        if (_haveLast && p == _lastBack && frontAlpha == _lastFrontAlpha) return _lastBlend;
        const Color32 b = engine::render::Unpremultiply(p);
        const float ba = b.a / 255.0f;
        const float a = ba + pa * (1 - ba);
        uint32_t blend = 0;
        if (a > 0) {
            auto mix = [&](uint8_t bc, uint8_t pcc) {
                return static_cast<uint8_t>((bc * ba + pcc * pa * (1 - ba)) / a + 0.5f);
            };
            blend = Premultiply(
                {mix(b.r, _paper.r), mix(b.g, _paper.g), mix(b.b, _paper.b), static_cast<uint8_t>(a * 255.0f + 0.5f)});
        }
        _lastBack = p, _lastFrontAlpha = frontAlpha, _lastBlend = blend, _haveLast = true;
        return blend;
    }

private:
    const Color32 _paper;
    uint32_t _lastBack = 0;
    uint8_t _lastFrontAlpha = 0;
    uint32_t _lastBlend = 0;  // the blend of _lastBack over the paper at _lastFrontAlpha
    bool _haveLast = false;
};

}  // namespace

void MakeBackImagePairs(std::span<uint32_t> pixels, int width, int height, const engine::render::Texture2D& front,
                        engine::Color paper, int pair0, int pair1) {
    engine::FrameTrace::Scope mark("peel back image");
    // The front is read as published, which keeps it at one copy of its pixels (a
    // photograph always has them; a coverage texture would not).
    const auto frontPixels = front.PublishedPixels();
    const bool frontPublished = frontPixels.size() == pixels.size();
    // Alpha of the front at published row `row` (top first).
    auto frontAlpha = [&](int x, int row) {
        return frontPublished ? uint8_t(frontPixels[size_t(row) * width + x] >> 24)
                              : front.GetPublishedAlpha(x, height - 1 - row);
    };
    BackPixel blend(paper);
    for (int top = pair0; top < std::min(pair1, BackImagePairs(height)); ++top) {
        const int bottom = height - 1 - top;
        uint32_t* t = pixels.data() + size_t(top) * width;
        uint32_t* b = pixels.data() + size_t(bottom) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t wasTop = t[x], wasBottom = b[x];
            t[x] = blend(wasBottom, frontAlpha(x, bottom));
            if (bottom != top) b[x] = blend(wasTop, frontAlpha(x, top));
        }
    }
}

void DrawAsBackImage(engine::render::Texture2D& texture) { texture.filterMode = engine::render::FilterMode::Point; }

std::shared_ptr<engine::render::Texture2D> MakeBackImage(const engine::render::Texture2D& back,
                                                         const engine::render::Texture2D& front, engine::Color paper) {
    const int w = back.Width(), h = back.Height();
    std::vector<uint32_t> px(size_t(w) * h);
    const auto published = back.PublishedPixels();
    if (published.size() == px.size())
        std::copy(published.begin(), published.end(), px.begin());
    else
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x)
                px[size_t(row) * w + x] = engine::render::Premultiply(back.GetPixel32(x, h - 1 - row));
    MakeBackImagePairs(px, w, h, front, paper, 0, BackImagePairs(h));
    auto out = engine::render::Texture2D::FromPremultiplied(w, h, std::move(px));
    DrawAsBackImage(*out);
    return out;
}

}  // namespace Game::Gameplay::Peel
