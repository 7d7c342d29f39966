#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PixelCompare.h"
#include "engine/render/Compositor.h"

using namespace engine;
using namespace engine::render;

namespace {

// 64 pixels wide; taller where a case draws far from the target's corner.
struct Target {
    int height;
    pixman_image_t* image;
    explicit Target(int h = 64) : height(h), image(pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, h, nullptr, 0)) {}
    ~Target() { pixman_image_unref(image); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    uint32_t At(int x, int y) const { return pixman_image_get_data(image)[y * 64 + x]; }
    void Clear() { Compositor::Fill(image, {0, 0, 64, height}, Color(0, 0, 0, 0)); }
};

std::shared_ptr<Texture2D> Checker(int w = 32, int h = 32) {
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, (x / 4 + y / 4) % 2 ? Color32{200, 40, 10, 255} : Color32{10, 90, 220, 255});
    t->Apply();
    return t;
}

// A soft round blob: 24 x 24 coverage values, opaque in the middle, fading to its rim.
std::vector<uint8_t> SoftBlob() {
    std::vector<uint8_t> blob(size_t(24) * 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            blob[size_t(y) * 24 + x] = uint8_t(
                std::clamp((1.3f - std::hypot(x - 11.5f, y - 11.5f) / 10.0f) * 255.0f, 0.0f, 255.0f));
    return blob;
}

// One row of a table of draws: a part of a texture under a map, tinted.
struct DrawCase {
    const char* name;
    std::shared_ptr<Texture2D> texture;
    Rect source;
    Affine2D map;
    Color tint;
};

int Differing(const Target& a, const Target& b) {
    int n = 0;
    for (int i = 0; i < 64 * a.height; ++i) n += pixman_image_get_data(a.image)[i] != pixman_image_get_data(b.image)[i];
    return n;
}

Affine2D Scaled(float s, float angle) {
    const float c = std::cos(angle) * s, n = std::sin(angle) * s;
    return {c, n, -n, c, 20.0f, 12.0f};
}

}  // namespace

// A transform is copied into the cache only once it comes back in a later frame, so a
// scale that changes every frame never fills it, even when each frame draws it in two
// rectangles of damage; both ways draw the same pixels.
TEST(CompositorTest, TransformsAreCachedOnlyWhenTheyComeBack) {
    Compositor c;
    Target direct;
    auto tex = Checker();
    const Rect all{0, 0, 32, 32};
    const RectInt clip{0, 0, 64, 64};

    Target first, second;
    c.BeginFrame();
    c.DrawTexture(first.image, {0, 0, 64, 30}, *tex, all, Scaled(1.37f, 0.3f), Color::White());
    c.DrawTexture(first.image, {0, 30, 64, 34}, *tex, all, Scaled(1.37f, 0.3f), Color::White());
    EXPECT_EQ(c.CacheEntries(), 0u) << "asked for twice in one frame";
    EXPECT_EQ(c.cacheDeferred, 2);
    c.BeginFrame();
    c.DrawTexture(second.image, clip, *tex, all, Scaled(1.37f, 0.3f), Color::White());
    EXPECT_EQ(c.CacheEntries(), 1u);
    EXPECT_EQ(c.cacheMisses, 3);
    c.DrawTexture(second.image, clip, *tex, all, Scaled(1.37f, 0.3f), Color::White());
    EXPECT_EQ(c.cacheMisses, 3);
    // The first (uncached, one-pass) draw looks like the cached one.
    second.Clear();
    c.DrawTexture(second.image, clip, *tex, all, Scaled(1.37f, 0.3f), Color::White());
    EXPECT_TRUE(
        rendertest::NearlySame(pixman_image_get_data(first.image), pixman_image_get_data(second.image), 64 * 64));

    // A quick tween: a scale that differs by more than the cache's step every frame.
    for (int frame = 0; frame < 100; ++frame) {
        c.BeginFrame();
        direct.Clear();
        c.DrawTexture(direct.image, clip, *tex, all, Scaled(0.5f + frame * 0.03f, 0.0f), Color::White());
    }
    EXPECT_EQ(c.CacheEntries(), 1u);

    // A copy of over a megabyte (the texture 20 times over, 640 x 640 pixels) waits until
    // its transform has held for three frames, one of over four (35 times) for four.
    for (const auto& [scale, hold] : {std::pair{20.0f, 3u}, std::pair{35.0f, 4u}}) {
        const size_t before = c.CacheEntries();
        for (size_t frame = 0; frame <= hold; ++frame) {
            c.BeginFrame();
            c.DrawTexture(direct.image, clip, *tex, all, Scaled(scale, 0.0f), Color::White());
            EXPECT_EQ(c.CacheEntries(), before + (frame < hold ? 0 : 1)) << scale << " times, frame " << frame;
        }
    }
}

// A transform drawn in one pass (new this frame) and from its cached copy (held since)
// gives the same bytes: the one-pass draw samples through the copy's own map, so a
// sprite does not change by a level when it is cached. A picture fading (tinted in alpha
// only) is drawn from one copy of it whatever its alpha, still with those bytes.
TEST(CompositorTest, AOnePassDrawGivesItsCachedCopysBytes) {
    const std::vector<uint8_t> blob = SoftBlob();
    auto coverage = Texture2D::FromCoverage(24, 24, blob.data(), 24);
    // The same blob ten times over, rings of it so that a shrunk draw mixes many texels.
    std::vector<uint8_t> big(size_t(240) * 240);
    for (size_t i = 0; i < big.size(); ++i) big[i] = blob[(i / 240 / 10) * 24 + (i % 240) / 10] ^ uint8_t(i % 7 * 30);
    auto bigCoverage = Texture2D::FromCoverage(240, 240, big.data(), 240);
    auto picture = Checker();
    const DrawCase cases[] = {
        {"picture scaled up", picture, {0, 0, 32, 32}, Affine2D{1.71f, 0, 0, 1.33f, 5.3f, 7.6f}, Color::White()},
        {"picture scaled down", picture, {0, 0, 32, 32}, Affine2D{0.61f, 0, 0, 0.77f, 9.2f, 3.1f}, Color::White()},
        {"picture turned", picture, {0, 0, 32, 32}, Scaled(1.37f, 0.3f), Color::White()},
        {"part of a picture scaled", picture, {4, 6, 20, 17}, Affine2D{2.1f, 0, 0, 1.6f, 3.7f, 8.2f}, Color::White()},
        {"picture faded", picture, {0, 0, 32, 32}, Affine2D{1.49f, 0, 0, 1.49f, 2.6f, 4.4f}, Color(1, 1, 1, 0.45f)},
        {"picture faded, turned", picture, {0, 0, 32, 32}, Scaled(1.37f, -0.6f), Color(1, 1, 1, 0.55f)},
        {"picture tinted", picture, {0, 0, 32, 32}, Scaled(1.12f, -0.4f), Color(0.9f, 0.4f, 0.2f, 0.7f)},
        {"picture tinted, scaled",
         picture,
         {2, 1, 29, 30},
         Affine2D{1.83f, 0, 0, 1.61f, 4.2f, 3.3f},
         Color(1, 0.85f, 0.42f, 1)},
        {"shape scaled",
         coverage,
         {0, 0, 24, 24},
         Affine2D{2.3f, 0, 0, 1.9f, 6.4f, 5.5f},
         Color(0.2f, 0.6f, 0.9f, 0.8f)},
        {"shape turned", coverage, {0, 0, 24, 24}, Scaled(1.8f, 0.9f), Color(0.9f, 0.3f, 0.1f, 1)},
        // A hundred texels a pixel, far down the target: counted from the target's corner,
        // the map back to the texture is past 16.16 fixed point there.
        {"picture shrunk to a few pixels, far down",
         Checker(256, 384),
         {0, 0, 256, 384},
         Affine2D{0.01024f, 0, 0, 0.01024f, 34.6889f, 492.5518f},
         Color::White()},
        {"picture tinted, shrunk far down",
         Checker(256, 384),
         {0, 0, 256, 384},
         Affine2D{0.01024f, 0, 0, 0.01024f, 34.6889f, 492.5518f},
         Color(0.9f, 0.4f, 0.2f, 0.7f)},
        {"shape shrunk far down",
         bigCoverage,
         {0, 0, 240, 240},
         Affine2D{0.0125f, 0, 0, 0.0125f, 20.31f, 493.77f},
         Color(0.2f, 0.6f, 0.9f, 0.8f)},
    };
    const RectInt clip{0, 0, 64, 512};
    for (const DrawCase& k : cases) {
        Compositor c;
        Target once(512), cached(512);
        for (Target* t : {&once, &cached}) {
            Compositor::Fill(t->image, clip, Color(0.2f, 0.5f, 0.3f, 1));
            c.BeginFrame();
            c.DrawTexture(t->image, clip, *k.texture, k.source, k.map, k.tint);
        }
        EXPECT_EQ(c.CacheEntries(), 1u) << k.name;
        EXPECT_EQ(Differing(once, cached), 0) << k.name;
        if (k.tint.a >= 1 || k.tint.r < 1 || k.texture->IsAlphaOnly()) continue;  // faded pictures only
        // Fading on: the copy made at the first alpha serves the next.
        Target faded(512), fresh(512);
        Compositor::Fill(faded.image, clip, Color(0.2f, 0.5f, 0.3f, 1));
        Compositor::Fill(fresh.image, clip, Color(0.2f, 0.5f, 0.3f, 1));
        c.BeginFrame();
        const int misses = c.cacheMisses;
        c.DrawTexture(faded.image, clip, *k.texture, k.source, k.map, Color(1, 1, 1, 0.8f));
        EXPECT_EQ(c.cacheMisses, misses) << k.name << ", faded on: drawn from the copy";
        Compositor one;
        one.DrawTexture(fresh.image, clip, *k.texture, k.source, k.map, Color(1, 1, 1, 0.8f));
        EXPECT_EQ(c.CacheEntries(), 1u) << k.name << ", faded on";
        EXPECT_EQ(Differing(faded, fresh), 0) << k.name << ", faded on";
    }
}

// Two rectangles of damage that meet across an item draw it in two clipped draws: those
// must give the bytes of one draw over both, or a frame drawn by its damage differs from
// its full redraw along the seam. Each draw is drawn in one pass (a new transform) and
// again from its copy.
TEST(CompositorTest, ADrawSplitAcrossTwoBoxesGivesTheBytesOfOneDraw) {
    auto picture = Checker();
    auto shrunk = Checker(256, 384);
    const std::vector<Vector2> wedge{{31.3f, 30.6f}, {60.2f, 8.9f}, {58.7f, 50.1f}};
    struct Case {
        const char* name;
        const Texture2D* texture;  // null: a solid quad
        Affine2D map;
        Color tint;
        bool cut;  // by the wedge
    };
    const Case cases[] = {
        {"picture turned", picture.get(), Scaled(1.37f, 0.3f), Color::White(), false},
        {"picture turned, tinted", picture.get(), Scaled(1.12f, -0.4f), Color(0.9f, 0.4f, 0.2f, 0.7f), false},
        {"picture scaled, tinted", picture.get(), Affine2D{1.83f, 0, 0, 1.61f, 4.2f, 3.3f}, Color(1, 0.85f, 0.42f, 1),
         false},
        {"picture shrunk to a few pixels", shrunk.get(), Affine2D{0.0324f, 0, 0, 0.0324f, 24.6889f, 22.5518f},
         Color::White(), false},
        // Placed at whole pixels, its copy reaches a row below the quad's box (rows 9-57).
        {"picture scaled, reaching past its box", picture.get(), Affine2D{1.5f, 0, 0, 1.5f, 5.6f, 9.6f}, Color::White(),
         false},
        {"picture cut by a polygon", picture.get(), Affine2D{1.71f, 0, 0, 1.33f, 5.3f, 7.6f}, Color::White(), true},
        {"turned picture cut by a polygon", picture.get(), Scaled(1.2f, 0.5f), Color(1, 1, 1, 0.8f), true},
        {"solid quad off whole pixels", nullptr, Affine2D{40.3f, 0, 0, 37.7f, 9.45f, 12.2f},
         Color(0.3f, 0.7f, 0.2f, 0.9f), false},
        {"solid quad turned", nullptr, Scaled(40.0f, 0.35f), Color(0.8f, 0.2f, 0.5f, 1), false},
        {"solid quad cut by a polygon", nullptr, Affine2D{50.3f, 0, 0, 47.7f, 6.45f, 8.2f}, Color(0.3f, 0.2f, 0.9f, 1),
         true},
    };
    // Meeting at an odd place, across rows and across columns, and just below the box of
    // the case above; near the target's corner and far down a phone-sized one.
    const RectInt splits[][2] = {
        {{0, 0, 64, 27}, {0, 27, 64, 37}}, {{0, 0, 37, 64}, {37, 0, 27, 64}}, {{0, 0, 64, 58}, {0, 58, 64, 6}}};
    constexpr int TALL = 2400;
    for (const Case& k : cases) {
        for (const auto& split : splits) {
            for (const int down : {0, 2300}) {
                Compositor whole, parts;
                Target a(TALL), b(TALL);
                const Affine2D map = Affine2D::Translate(0, float(down)) * k.map;
                std::vector<Vector2> polygon = wedge;
                for (Vector2& v : polygon) v.y += float(down);
                const std::vector<Vector2>* cut = k.cut ? &polygon : nullptr;
                for (int frame = 0; frame < 2; ++frame) {  // one pass, then from the copy
                    whole.BeginFrame(), parts.BeginFrame();
                    for (Target* t : {&a, &b}) Compositor::Fill(t->image, {0, 0, 64, TALL}, Color(0.2f, 0.5f, 0.3f, 1));
                    auto draw = [&](Compositor& c, Target& t, RectInt clip) {
                        if (k.texture)
                            c.DrawTexture(t.image, clip, *k.texture,
                                          {0, 0, float(k.texture->Width()), float(k.texture->Height())}, map, k.tint,
                                          BlendOp::Over, cut);
                        else
                            c.FillQuad(t.image, clip, map, k.tint, BlendOp::Over, cut);
                    };
                    draw(whole, a, {0, down, 64, 64});
                    for (RectInt clip : split) draw(parts, b, {clip.x, clip.y + down, clip.width, clip.height});
                    EXPECT_EQ(Differing(a, b), 0)
                        << k.name << (frame ? ", from the copy" : ", one pass") << ", split at " << split[1].x << ","
                        << split[1].y << ", " << down << " px down";
                }
            }
        }
    }
}

// A copy is made a band of rows at a time as draws need them (the frame a big sprite is
// first drawn from its copy makes only the rows in that frame's damage): drawn first in
// a strip of damage, then whole, it gives the bytes of a copy made whole at once.
TEST(CompositorTest, ACopyMadeABandAtATimeGivesTheBytesOfOneMadeWhole) {
    auto tex = Checker();
    const Rect all{0, 0, 32, 32};
    const RectInt clip{0, 0, 64, 64};
    struct Case {
        const char* name;
        Affine2D map;
        Color tint;
    };
    const Case cases[] = {
        {"turned", Affine2D{1.7f, 0.6f, -0.6f, 1.7f, 20.3f, -4.6f}, Color::White()},
        {"scaled, tinted", Affine2D{1.93f, 0, 0, 1.87f, -0.4f, 1.3f}, Color(0.9f, 0.5f, 0.3f, 0.8f)},
    };
    for (const Case& k : cases) {
        Compositor banded, whole;
        Target a, b;
        for (int frame = 0; frame < 3; ++frame) {
            banded.BeginFrame(), whole.BeginFrame();
            banded.DrawTexture(a.image, {0, 20 + frame * 3, 64, 9}, *tex, all, k.map, k.tint);
            whole.DrawTexture(b.image, clip, *tex, all, k.map, k.tint);
        }
        ASSERT_EQ(banded.CacheEntries(), 1u) << k.name;
        a.Clear(), b.Clear();
        banded.BeginFrame(), whole.BeginFrame();
        const int misses = banded.cacheMisses;
        banded.DrawTexture(a.image, clip, *tex, all, k.map, k.tint);
        whole.DrawTexture(b.image, clip, *tex, all, k.map, k.tint);
        EXPECT_EQ(banded.cacheMisses, misses) << k.name << ": drawn from the copy";
        EXPECT_EQ(Differing(a, b), 0) << k.name;
    }
}

// A big copy of a picture tinted in colour (made through pixman's slow general path) that
// a frame needs whole is made over several frames: a frame makes a part of it and draws
// the rest in one pass through the copy's own map. Every frame gives the bytes a one-pass
// draw gives, and once the copy is whole no frame makes any more of it.
TEST(CompositorTest, ABigTintedCopyNeededWholeIsMadeOverSeveralFrames) {
    auto tex = Checker();
    const Rect all{0, 0, 32, 32};
    const int size = 960;
    const RectInt clip{0, 0, size, size};
    const Affine2D map{30.3f, 0, 0, 29.7f, 1.6f, 2.2f};
    const Color tint(0.9f, 0.5f, 0.3f, 1);
    auto image = [&] { return pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, nullptr, 0); };
    pixman_image_t* once = image();
    Compositor().DrawTexture(once, clip, *tex, all, map, tint);
    const uint32_t* expected = pixman_image_get_data(once);
    Compositor c;
    std::vector<long> made;
    for (int frame = 0; frame < 8; ++frame) {
        pixman_image_t* drawn = image();
        c.BeginFrame();
        const long before = c.copyPixelsMade;
        c.DrawTexture(drawn, clip, *tex, all, map, tint);
        made.push_back(c.copyPixelsMade - before);
        const uint32_t* got = pixman_image_get_data(drawn);
        EXPECT_EQ(std::mismatch(expected, expected + size * size, got).first - expected, size * size) << frame;
        pixman_image_unref(drawn);
    }
    pixman_image_unref(once);
    ASSERT_EQ(c.CacheEntries(), 1u);
    const long whole = c.copyPixelsMade;
    EXPECT_GE(whole, long(size) * size);
    // Made in three frames or more, none of them making most of it; none at the end.
    EXPECT_LT(*std::max_element(made.begin(), made.end()), whole / 2);
    EXPECT_GE(std::count_if(made.begin(), made.end(), [](long m) { return m > 0; }), 3);
    EXPECT_EQ(made.back(), 0);
}

TEST(CompositorTest, TheBudgetFollowsTheScreenWithinItsBounds) {
    EXPECT_EQ(Compositor::BudgetForScreen(100, 100), size_t(16) << 20);
    EXPECT_EQ(Compositor::BudgetForScreen(1080, 1920), size_t(1080) * 1920 * 4 * 4);
    EXPECT_EQ(Compositor::BudgetForScreen(2160, 4680), size_t(48) << 20);
}

// More sprites on screen than the cache holds: the copies held stay in use instead of
// each new one pushing out the next one needed (which made every draw a miss).
TEST(CompositorTest, AnOverfullCacheKeepsWhatItHoldsInsteadOfCycling) {
    Compositor c;
    Target target;
    std::vector<std::shared_ptr<Texture2D>> textures;
    for (int i = 0; i < 10; ++i) textures.push_back(Checker());
    const Rect all{0, 0, 32, 32};
    const RectInt clip{0, 0, 64, 64};
    auto frame = [&] {
        c.BeginFrame();
        c.cacheMisses = 0;
        for (auto& t : textures) c.DrawTexture(target.image, clip, *t, all, Scaled(1.37f, 0.3f), Color::White());
        return c.cacheMisses;
    };
    frame();
    frame();
    ASSERT_EQ(c.CacheEntries(), 10u);
    // Room for five and a half copies.
    c.SetCacheBudget(c.CacheBytes() / 10 * 11 / 2);
    const size_t held = c.CacheEntries();
    EXPECT_EQ(held, 5u);
    frame();
    // Every later frame misses only the ones that don't fit.
    EXPECT_EQ(size_t(frame()), 10 - held);
    EXPECT_EQ(c.CacheEntries(), held);
}

// Two halves of one texture drawn side by side at a scale that puts their shared edge
// inside a pixel (as the slices of a sliced button are): that pixel is as opaque as the
// rest, not a lighter seam.
TEST(CompositorTest, PartsOfATextureDrawnSideBySideLeaveNoSeam) {
    Compositor c;
    Target target;
    auto tex = Texture2D::Create(8, 8);
    tex->Fill({40, 160, 90, 255});
    tex->Apply();
    const RectInt clip{0, 0, 64, 64};
    const float s = 1.3f;
    c.DrawTexture(target.image, clip, *tex, {0, 0, 4, 8}, Affine2D{s, 0, 0, s, 10.0f, 10.0f}, Color::White());
    c.DrawTexture(target.image, clip, *tex, {4, 0, 4, 8}, Affine2D{s, 0, 0, s, 10.0f, 10.0f}, Color::White());
    // The shared edge falls at x = 10 + 5.2.
    for (int x = 11; x < 20; ++x) EXPECT_EQ(target.At(x, 14) >> 24, 255u) << x;
}

// A part of a texture continues its edge texels past its edge (so that slices meet
// without a seam) only under an upright map: turned, its box reaches far past its quad,
// and the edge texels were smeared over the box's corners. Turned, it draws nowhere a
// texel or more outside its quad, in one pass and from its copy.
TEST(CompositorTest, ATurnedPartOfATextureDrawsOnlyNearItsQuad) {
    auto tex = Checker();
    const Rect part{8, 4, 16, 20};
    const Affine2D map = Affine2D::Translate(30, 8) * Affine2D::Rotate(34.0f) * Affine2D::Scale(1.3f, 1.3f) *
                         Affine2D::Translate(-part.x, -part.y);
    const Affine2D back = map.Inverse();
    Compositor c;
    for (int frame = 0; frame < 2; ++frame) {  // one pass, then from the copy
        Target t;
        t.Clear();
        c.BeginFrame();
        c.DrawTexture(t.image, {0, 0, 64, 64}, *tex, part, map, Color::White());
        int drawn = 0, outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Vector2 u = back.Apply({x + 0.5f, y + 0.5f});
                const bool far = u.x < part.x - 1 || u.y < part.y - 1 || u.x > part.XMax() + 1 || u.y > part.YMax() + 1;
                drawn += t.At(x, y) != 0;
                outside += far && t.At(x, y) != 0;
            }
        EXPECT_GT(drawn, 300) << "frame " << frame;
        EXPECT_EQ(outside, 0) << "frame " << frame;
    }
    EXPECT_EQ(c.CacheEntries(), 1u);
}

// A shape's coverage is published as a one-byte-a-pixel image; drawn whole or in part,
// straight, scaled and turned, tinted, once (one pass) and again (cached), it must give
// the pixels of the same shape as a white four-byte texture, and the same cover.
TEST(CompositorTest, CoverageTexturesDrawAsTheWhiteShapeTheyStandFor) {
    // 29 wide: rows padded to 32 in the coverage image; a rounded blob with soft edges.
    const int w = 29, h = 20, stride = 29;
    std::vector<uint8_t> alpha(size_t(stride) * h);
    std::vector<Color32> white(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot((x - 11.0f) / 10.0f, (y - 9.0f) / 8.0f);
            const uint8_t a = uint8_t(std::clamp((1.2f - d) * 255.0f, 0.0f, 255.0f));
            alpha[size_t(y) * stride + x] = a;
            white[size_t(h - 1 - y) * w + x] = a ? Color32{255, 255, 255, a} : Color32{};
        }
    auto coverage = Texture2D::FromCoverage(w, h, alpha.data(), stride);
    auto argb = Texture2D::Create(w, h);
    argb->SetPixels32(white);
    argb->Apply(true);
    ASSERT_TRUE(argb->IsAlphaOnly());
    EXPECT_EQ(coverage->Cover(), argb->Cover());
    EXPECT_EQ(coverage->GetPixels32(), white);

    struct Case {
        const char* name;
        Rect source;
        Affine2D map;
        Color tint;
    };
    const Case cases[] = {
        {"whole, moved", {0, 0, 29, 20}, Affine2D{1, 0, 0, 1, 7, 9}, Color(0.2f, 0.6f, 0.9f, 0.8f)},
        {"whole, scaled and turned", {0, 0, 29, 20}, Scaled(1.37f, 0.3f), Color(0.9f, 0.3f, 0.1f, 1)},
        {"a part, scaled", {5, 3, 13, 11}, Affine2D{2.1f, 0, 0, 1.7f, 4, 6}, Color(0.2f, 0.6f, 0.9f, 1)},
        {"a part, turned", {9, 4, 17, 13}, Scaled(1.1f, -0.7f), Color(1, 1, 1, 0.6f)},
    };
    const RectInt clip{0, 0, 64, 64};
    for (const Case& k : cases) {
        for (int draw = 0; draw < 2; ++draw) {  // the second time from the cached copy
            Compositor ca, cb;
            Target a, b;
            for (int i = 0; i <= draw; ++i) {
                a.Clear();
                b.Clear();
                ca.DrawTexture(a.image, clip, *coverage, k.source, k.map, k.tint);
                cb.DrawTexture(b.image, clip, *argb, k.source, k.map, k.tint);
            }
            EXPECT_TRUE(
                rendertest::NearlySame(pixman_image_get_data(a.image), pixman_image_get_data(b.image), 64 * 64, 0.0))
                << k.name << (draw ? ", cached" : ", one pass");
        }
    }
}

// A wash (every row one colour) scaled up is drawn straight from its texture a row at a
// time: no copy is kept however often it comes back (a screen-wide one would take tens of
// megabytes at full resolution), and it looks as a copy would: the same texture but for
// a column far past the target (so not a wash), once cached.
TEST(CompositorTest, AScaledWashIsDrawnARowAtATimeWithoutACopy) {
    auto make = [](bool wash) {
        auto t = Texture2D::Create(16, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 16; ++x)
                t->SetPixel32(x, y,
                              Color32{uint8_t(40 + y * 5), uint8_t(x == 15 && !wash ? 0 : 200 - y * 3), 90,
                                      uint8_t(std::min(255, y * 12))});
        t->Apply();
        return t;
    };
    auto wash = make(true), twin = make(false);
    const Rect all{0, 0, 16, 40};
    const RectInt clip{0, 0, 64, 64};
    const Affine2D map{9.3f, 0, 0, 1.7f, 3.4f, 2.2f};
    Compositor c;
    Target ours, theirs;
    for (int frame = 0; frame < 3; ++frame) {
        c.BeginFrame();
        ours.Clear(), theirs.Clear();
        c.DrawTexture(ours.image, clip, *wash, all, map, Color(1, 1, 1, 0.8f));
        c.DrawTexture(theirs.image, clip, *twin, all, map, Color(1, 1, 1, 0.8f));
    }
    EXPECT_EQ(c.CacheEntries(), 1u) << "only the twin is copied";
    EXPECT_TRUE(
        rendertest::NearlySame(pixman_image_get_data(ours.image), pixman_image_get_data(theirs.image), 64 * 64));
    EXPECT_NE(ours.At(30, 40), 0u);
}

// A big draw of a texture that is mostly clear (a stage shape, a card's shadow around its
// edge) samples only around where the texture is not clear: one pass and its cached copy
// give the bytes of the same draw made in pieces too small to be limited so, up to the
// shape's soft edge and the texels at the edge of what it covers.
TEST(CompositorTest, ABigDrawOfAMostlyClearTextureGivesTheBytesOfTheWholeBox) {
    const int n = 96;
    std::vector<uint8_t> blob(size_t(n) * n, 0);
    std::vector<Color32> straight(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A soft ring in one corner, and a lone faint texel on the edge of its cell.
            const float r = std::hypot(x - 70.5f, y - 22.5f);
            uint8_t a = uint8_t(std::clamp((6.0f - std::fabs(r - 10.0f)) * 60.0f, 0.0f, 255.0f));
            if (x == 23 && y == 80) a = 9;
            blob[size_t(y) * n + x] = a;
            straight[size_t(n - 1 - y) * n + x] = a ? Color32{200, uint8_t(x * 2), 40, a} : Color32{};
        }
    auto shape = Texture2D::FromCoverage(n, n, blob.data(), n);
    auto picture = Texture2D::Create(n, n);
    picture->SetPixels32(straight);
    picture->Apply();
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        Affine2D map;
        Color tint;
    };
    const Case cases[] = {
        {"shape turned", shape, Affine2D{3.2f, 1.1f, -1.1f, 3.2f, 150.3f, -40.6f}, Color(0.9f, 0.4f, 0.1f, 1)},
        {"shape scaled", shape, Affine2D{3.9f, 0, 0, 3.6f, 7.2f, 11.7f}, Color(0.2f, 0.5f, 0.8f, 0.7f)},
        {"picture turned", picture, Affine2D{3.1f, -0.9f, 0.9f, 3.1f, 40.8f, 90.1f}, Color::White()},
        {"picture scaled, tinted", picture, Affine2D{3.7f, 0, 0, 3.8f, 12.4f, 3.3f}, Color(1, 0.8f, 0.4f, 1)},
    };
    const int size = 400;
    auto image = [&] {
        pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, nullptr, 0);
        Compositor::Fill(img, {0, 0, size, size}, Color(0.2f, 0.5f, 0.3f, 1));
        return img;
    };
    const Rect all{0, 0, float(n), float(n)};
    for (const Case& k : cases) {
        // In pieces of 100 x 100: each too small to be limited to the shape.
        pixman_image_t* pieces = image();
        Compositor inPieces;
        for (int y = 0; y < size; y += 100)
            for (int x = 0; x < size; x += 100)
                inPieces.DrawTexture(pieces, {x, y, 100, 100}, *k.texture, all, k.map, k.tint);
        Compositor c;
        for (const char* way : {"one pass", "cached"}) {
            pixman_image_t* whole = image();
            c.BeginFrame();
            c.DrawTexture(whole, {0, 0, size, size}, *k.texture, all, k.map, k.tint);
            EXPECT_EQ(c.CacheEntries(), std::string(way) == "cached" ? 1u : 0u) << k.name << ", " << way;
            const uint32_t* a = pixman_image_get_data(pieces);
            const uint32_t* b = pixman_image_get_data(whole);
            EXPECT_EQ(std::mismatch(a, a + size * size, b).first - a, size * size) << k.name << ", " << way;
            pixman_image_unref(whole);
        }
        pixman_image_unref(pieces);
    }
}

// The damage trusts Placement: where two maps are placed alike, they must draw the same
// bytes, in one pass and from a cached copy. Each case's map is nudged (moved by parts of
// a pixel, scaled or turned a little); nudges the compositor's snapping and quantising
// hide keep the placement, and then nothing may differ. Each case needs both kinds of
// nudge, or it would prove nothing.
TEST(CompositorTest, MapsPlacedAlikeDrawTheSameBytes) {
    const std::vector<uint8_t> blob = SoftBlob();
    auto coverage = Texture2D::FromCoverage(24, 24, blob.data(), 24);
    auto picture = Checker();
    auto wash = Texture2D::Create(8, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 8; ++x)
            wash->SetPixel32(x, y, Color32{uint8_t(20 + y * 9), 120, uint8_t(200 - y * 7), 255});
    wash->Apply();
    const DrawCase cases[] = {
        {"picture scaled up", picture, {0, 0, 32, 32}, Affine2D{1.71f, 0, 0, 1.33f, 5.3f, 7.6f}, Color::White()},
        {"picture turned", picture, {0, 0, 32, 32}, Scaled(1.37f, 0.3f), Color::White()},
        // A slice of a sliced panel is kept inside its own pixels, which follow the map.
        {"part of a picture scaled", picture, {4, 6, 20, 17}, Affine2D{2.1f, 0, 0, 1.6f, 3.7f, 8.2f}, Color::White()},
        {"picture tinted", picture, {0, 0, 32, 32}, Affine2D{1.52f, 0, 0, 1.52f, 4.6f, 2.3f}, Color(1, 0.5f, 0.3f, 1)},
        {"picture at whole pixels, faded", picture, {0, 0, 32, 32}, Affine2D{1, 0, 0, 1, 14, 9}, Color(1, 1, 1, 0.6f)},
        {"shape scaled",
         coverage,
         {0, 0, 24, 24},
         Affine2D{2.3f, 0, 0, 1.9f, 6.4f, 5.5f},
         Color(0.2f, 0.6f, 0.9f, 0.8f)},
        {"shape turned", coverage, {0, 0, 24, 24}, Scaled(1.8f, 0.9f), Color(0.9f, 0.3f, 0.1f, 1)},
        {"wash stretched", wash, {0, 0, 8, 24}, Affine2D{6.2f, 0, 0, 2.1f, 3.2f, 4.9f}, Color(1, 1, 1, 0.9f)},
    };
    struct Nudge {
        float dx, dy, scale, turn;
    };
    const Nudge nudges[] = {{0.004f, -0.003f, 1, 0}, {0.1f, 0, 1, 0},     {0.2f, 0.15f, 1, 0},     {0.35f, -0.3f, 1, 0},
                            {0.45f, 0.45f, 1, 0},    {0.6f, 0.1f, 1, 0},  {1, -1, 1, 0},           {0, 0, 1.002f, 0},
                            {0, 0, 1.004f, 0},       {0, 0, 1.01f, 0},    {0.3f, 0.1f, 1.003f, 0}, {0, 0, 1, 0.001f},
                            {0.2f, 0, 1, 0.003f},    {0, 0, 1.05f, 0.02f}};
    auto nudged = [](const Affine2D& m, const Nudge& n) {
        const float c = std::cos(n.turn) * n.scale, s = std::sin(n.turn) * n.scale;
        return Affine2D{m.a * c - m.b * s, m.a * s + m.b * c, m.c * c - m.d * s,
                        m.c * s + m.d * c, m.tx + n.dx,       m.ty + n.dy};
    };
    const RectInt clip{0, 0, 64, 64};
    auto draw = [&](Compositor& c, const DrawCase& k, const Affine2D& map, Target& t) {
        Compositor::Fill(t.image, clip, Color(0.2f, 0.5f, 0.3f, 1));
        c.BeginFrame();
        c.DrawTexture(t.image, clip, *k.texture, k.source, map, k.tint);
    };
    for (const DrawCase& k : cases) {
        Compositor cached;
        Target base;
        draw(cached, k, k.map, base);
        draw(cached, k, k.map, base);
        const uint64_t placement = cached.Placement(*k.texture, k.source, k.map, k.tint);
        ASSERT_NE(placement, 0u) << k.name;
        int alike = 0, apart = 0;
        for (const Nudge& n : nudges) {
            const Affine2D map = nudged(k.map, n);
            if (cached.Placement(*k.texture, k.source, map, k.tint) != placement) {
                ++apart;
                continue;
            }
            ++alike;
            Compositor fresh;
            Target once, fromCopy;
            draw(fresh, k, map, once);
            draw(cached, k, map, fromCopy);
            EXPECT_EQ(Differing(base, once), 0)
                << k.name << ", in one pass, nudged " << n.dx << " " << n.dy << " x" << n.scale << " turned " << n.turn;
            EXPECT_EQ(Differing(base, fromCopy), 0) << k.name << ", from the copy, nudged " << n.dx << " " << n.dy
                                                    << " x" << n.scale << " turned " << n.turn;
        }
        EXPECT_GT(alike, 0) << k.name;
        EXPECT_GT(apart, 0) << k.name;
    }

    // Drawn through its own map, a sprite has no placement to compare.
    Compositor naive;
    naive.cacheTransforms = false;
    EXPECT_EQ(naive.Placement(*picture, {0, 0, 32, 32}, cases[0].map, Color::White()), 0u) << "no copies kept";
    Compositor small;
    small.SetCacheBudget(4096);
    EXPECT_EQ(small.Placement(*picture, {0, 0, 32, 32}, cases[0].map, Color::White()), 0u) << "too big to copy";

    // A solid quad on whole pixels is a fill of its box (a hair past a pixel takes that
    // pixel); off them its edges are rasterised.
    const Affine2D quads[] = {{40, 0, 0, 30, 10, 5},
                              {40, 0, 0, 30, 10.004f, 5},
                              {40, 0, 0, 30, 10, 4.997f},
                              {40, 0, 0, 30, 11, 5},
                              {40, 0, 0, 30, 10, 5}};
    Target filled[5];
    for (int i = 0; i < 5; ++i) {
        Compositor c;
        filled[i].Clear();
        c.FillQuad(filled[i].image, clip, quads[i], Color(0.8f, 0.3f, 0.2f, 0.7f));
        ASSERT_NE(Compositor::QuadPlacement(quads[i]), 0u) << i;
        for (int j = 0; j < i; ++j)
            if (Compositor::QuadPlacement(quads[i]) == Compositor::QuadPlacement(quads[j]))
                EXPECT_EQ(Differing(filled[i], filled[j]), 0) << j << " and " << i;
            else
                EXPECT_NE(Differing(filled[i], filled[j]), 0) << j << " and " << i;
    }
    EXPECT_EQ(Compositor::QuadPlacement(quads[0]), Compositor::QuadPlacement(quads[4]));
    EXPECT_EQ(Compositor::QuadPlacement(Affine2D{40, 0, 0, 30, 10.3f, 5}), 0u);
}
