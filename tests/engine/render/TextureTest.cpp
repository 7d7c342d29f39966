#include <gtest/gtest.h>
#include <pixman.h>

#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <pixman.h>

using namespace engine;
using namespace engine::render;

TEST(TextureTest, PngRoundTripKeepsEveryByte) {
    std::mt19937 rng(7);
    for (TextureFormat f : {TextureFormat::RGBA8, TextureFormat::RGB8}) {
        auto t = Texture2D::Create(37, 23, f);
        std::vector<Color32> px(37 * 23);
        for (auto& p : px) p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 4 == 0 ? 0 : rng())};
        ASSERT_TRUE(t->SetPixels32(px));
        auto png = t->EncodeToPNG();
        ASSERT_FALSE(png.empty());
        auto back = Texture2D::Create(1, 1);
        ASSERT_TRUE(back->LoadImage(png));
        EXPECT_EQ(back->Format(), f);
        ASSERT_EQ(back->Width(), 37);
        ASSERT_EQ(back->Height(), 23);
        for (size_t i = 0; i < px.size(); ++i) {
            Color32 want = px[i];
            if (f == TextureFormat::RGB8) want.a = 255;
            ASSERT_EQ(back->GetPixels32()[i], want) << i;  // colour under alpha 0 included
        }
    }
}

// Art is decoded straight into the published side; it must publish what decoding to the
// CPU side and applying does, pixel for pixel, with the same white-shape flag.
TEST(TextureTest, ArtDecodedStraightToThePublishedSideMatchesTheReadablePath) {
    std::mt19937 rng(11);
    struct Case {
        TextureFormat format;
        bool white;
    };
    for (Case c :
         {Case{TextureFormat::RGBA8, false}, Case{TextureFormat::RGB8, false}, Case{TextureFormat::RGBA8, true}}) {
        auto t = Texture2D::Create(29, 17, c.format);
        std::vector<Color32> px(29 * 17);
        for (auto& p : px) {
            const uint8_t a = rng() % 3 == 0 ? 0 : (rng() % 2 ? 255 : uint8_t(rng()));
            p = c.white ? Color32{255, 255, 255, a} : Color32{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a};
        }
        ASSERT_TRUE(t->SetPixels32(px));
        const auto png = t->EncodeToPNG();
        auto readable = Texture2D::Create(1, 1);
        ASSERT_TRUE(readable->LoadImage(png));
        auto art = Texture2D::FromPNG(png);
        ASSERT_TRUE(art);
        EXPECT_FALSE(art->IsReadable());
        EXPECT_EQ(art->Format(), c.format);
        EXPECT_EQ(art->IsAlphaOnly(), readable->IsAlphaOnly());
        EXPECT_EQ(art->IsAlphaOnly(), c.white);
        const uint32_t* a = reinterpret_cast<const uint32_t*>(pixman_image_get_data(art->Image()));
        const uint32_t* b = reinterpret_cast<const uint32_t*>(pixman_image_get_data(readable->Image()));
        for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(a[i], b[i]) << i;
    }
}

// A photograph takes over its render target's pixels: the same picture, one copy of it.
TEST(TextureTest, ARenderTargetHandsItsPixelsToAPhotograph) {
    auto target = RenderTexture::Create(6, 4);
    target->Clear({10, 20, 30, 255});
    target->Data()[1] = 0x80808080u;  // top row: a translucent white pixel
    auto photo = target->MoveToTexture();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->Width(), 6);
    EXPECT_EQ(photo->Height(), 4);
    EXPECT_FALSE(photo->IsReadable());
    EXPECT_FALSE(photo->IsAlphaOnly());
    EXPECT_EQ(photo->GetPixel32(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(photo->GetPixel32(1, 3), Unpremultiply(0x80808080u));
    EXPECT_EQ(target->Width(), 1);
    EXPECT_EQ(target->PixelPremultiplied(0, 0), 0u);
}

TEST(TextureTest, RowZeroIsTheBottomRowOfTheImage) {
    auto t = Texture2D::Create(2, 2);
    t->SetPixel32(0, 0, {255, 0, 0, 255});  // bottom-left
    t->SetPixel32(1, 1, {0, 0, 255, 255});  // top-right
    auto back = Texture2D::FromPNG(t->EncodeToPNG());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(back->GetPixel32(1, 1), (Color32{0, 0, 255, 255}));
}

TEST(TextureTest, BadPngBytesAreRefusedAndLeaveTheTextureAlone) {
    auto good = Texture2D::Create(8, 8);
    good->Fill({1, 2, 3, 4});
    auto png = good->EncodeToPNG();
    std::vector<std::vector<uint8_t>> bad = {
        {}, {1, 2, 3}, std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),  // truncated
    };
    auto flipped = png;
    flipped[40] ^= 0xFF;  // corrupt compressed data / CRC
    bad.push_back(flipped);
    LogCapture log;
    for (auto& bytes : bad) {
        auto t = Texture2D::Create(3, 3);
        t->Fill({9, 9, 9, 9});
        std::string error;
        EXPECT_FALSE(t->LoadImage(bytes, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(t->Width(), 3);
        EXPECT_EQ(t->GetPixel32(1, 1), (Color32{9, 9, 9, 9}));
    }
}

TEST(TextureTest, PixelAccessOutsideTheTextureIsIgnoredAndSizesAreChecked) {
    auto t = Texture2D::Create(4, 4, TextureFormat::RGB8);
    t->SetPixel32(-1, 0, {1, 1, 1, 1});
    t->SetPixel32(4, 4, {1, 1, 1, 1});
    t->SetPixel32(2, 2, {10, 20, 30, 40});
    EXPECT_EQ(t->GetPixel32(2, 2), (Color32{10, 20, 30, 255}));  // no alpha in RGB8
    EXPECT_EQ(t->GetPixel32(9, 9), (Color32{}));
    LogCapture log;
    EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(15)));
    EXPECT_FALSE(t->Reinitialize(0, 5));
    EXPECT_FALSE(t->Reinitialize(100000, 100000));
    EXPECT_EQ(t->Width(), 4);
}

// Unreadable textures keep one copy of their pixels; reading one back is still correct
// (exact where opaque or clear, within premultiplication rounding elsewhere), and
// copying one does not make the source readable again.
TEST(TextureTest, AnUnreadableTextureDropsItsCpuCopyAndStillReadsBack) {
    auto t = Texture2D::Create(64, 32);
    std::vector<Color32> px(64 * 32);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(i * 13), uint8_t(i % 3 ? 255 : i)};
    ASSERT_TRUE(t->SetPixels32(px));
    const size_t before = Texture2D::LiveBytes();
    t->Apply(true);
    EXPECT_FALSE(t->IsReadable());
    EXPECT_EQ(before - Texture2D::LiveBytes(), px.size() * sizeof(Color32));
    EXPECT_EQ(t->GetPublishedAlpha(5, 0), px[5].a);
    EXPECT_EQ(t->GetPixel32(4, 1), px[64 + 4]);  // opaque: exact
    auto png = Texture2D::FromPNG(t->EncodeToPNG());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->GetPixel32(4, 1), px[64 + 4]);
    EXPECT_FALSE(t->IsReadable());

    auto copy = Texture2D::CopyOf(*t);
    EXPECT_FALSE(t->IsReadable());
    EXPECT_FALSE(copy->IsReadable());
    for (size_t i = 0; i < px.size(); ++i) {
        Color32 got = copy->GetPixels32()[i], want = px[i];
        ASSERT_EQ(got.a, want.a) << i;
        if (want.a == 0) continue;
        const int tolerance = want.a == 255 ? 0 : 255 / want.a + 1;
        ASSERT_LE(std::abs(int(got.r) - int(want.r)), tolerance) << i;
        ASSERT_LE(std::abs(int(got.b) - int(want.b)), tolerance) << i;
    }
    EXPECT_TRUE(copy->IsReadable());

    // Writing to it works as on any texture, and shows after Apply.
    t->SetPixel32(0, 0, {10, 20, 30, 255});
    t->Apply();
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(t->GetPixel32(1, 0), px[1]);
}

TEST(TextureTest, DownscalingAveragesTheAreaEachPixelCovers) {
    // 4x2: left half opaque red, right half clear; reduced to 2x1 and to 3x1.
    auto t = Texture2D::Create(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) t->SetPixel32(x, y, {255, 0, 0, 255});
    t->Apply();
    auto half = Texture2D::Downscaled(*t, 2, 1);
    ASSERT_EQ(half->Width(), 2);
    EXPECT_FALSE(half->IsReadable());
    EXPECT_EQ(half->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(half->GetPixel32(1, 0).a, 0);
    auto third = Texture2D::Downscaled(*t, 3, 1);
    // The middle pixel covers x 1.33..2.67: half red, half clear; clear doesn't darken it.
    Color32 mid = third->GetPixel32(1, 0);
    EXPECT_NEAR(mid.a, 128, 2);
    EXPECT_EQ(mid.r, 255);
    EXPECT_EQ(mid.g, 0);
    // A bigger size than the source keeps the source size.
    EXPECT_EQ(Texture2D::Downscaled(*t, 40, 40)->Width(), 4);
}

TEST(TextureTest, CoverageIsPublishedAsAWhiteShapeWithoutAStraightCopy) {
    // 5 x 3 coverage, rows top first, with padding bytes that must not show.
    const int stride = 8;
    std::vector<uint8_t> a(size_t(stride) * 3, 77);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) a[size_t(y) * stride + x] = uint8_t(y * 60 + x * 10);
    auto t = Texture2D::FromCoverage(5, 3, a.data(), stride);
    EXPECT_EQ(t->Width(), 5);
    EXPECT_EQ(t->Height(), 3);
    EXPECT_TRUE(t->IsAlphaOnly());
    EXPECT_FALSE(t->IsReadable());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t want = a[size_t(2 - y) * stride + x];  // row 0 is the bottom
            ASSERT_EQ(t->GetPublishedAlpha(x, y), want) << x << "," << y;
            if (want) ASSERT_EQ(t->GetPixel32(x, y), (Color32{255, 255, 255, want})) << x << "," << y;
        }

    // The same rows taken over (laid out as the texture keeps them: 8 bytes for 5) make the
    // same shape; rows of another length are refused.
    ASSERT_EQ(Texture2D::COVERAGE_STRIDE(5), stride);
    auto taken = Texture2D::FromCoverage(5, 3, std::vector<uint8_t>(a));
    ASSERT_EQ(taken->Width(), 5);
    ASSERT_TRUE(taken->IsAlphaOnly());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(taken->GetPublishedAlpha(x, y), t->GetPublishedAlpha(x, y)) << x << "," << y;
    EXPECT_EQ(Texture2D::FromCoverage(5, 3, std::vector<uint8_t>(15, 9))->Width(), 1);

    // Part of it published again: only that part changes, and the version moves on.
    const uint64_t version = t->Version();
    const uint8_t patch[] = {200, 201, 210, 211};  // 2 x 2, rows from the bottom
    t->PublishCoverage({1, 0, 2, 2}, patch, 2);
    EXPECT_NE(t->Version(), version);
    EXPECT_EQ(t->GetPublishedAlpha(1, 0), 200);
    EXPECT_EQ(t->GetPublishedAlpha(2, 1), 211);
    EXPECT_EQ(t->GetPublishedAlpha(0, 0), a[size_t(2) * stride]);
    EXPECT_EQ(t->GetPublishedAlpha(3, 1), a[size_t(1) * stride + 3]);
    EXPECT_EQ(t->GetPublishedAlpha(1, 2), a[1]);

    // A coloured texture given coverage becomes a white shape throughout.
    auto c = Texture2D::Create(2, 1);
    c->SetPixels32(std::vector<Color32>{{10, 20, 30, 255}, {0, 0, 0, 0}});
    c->Apply();
    ASSERT_FALSE(c->IsAlphaOnly());
    const uint8_t one = 90;
    c->PublishCoverage({1, 0, 1, 1}, &one, 1);
    EXPECT_TRUE(c->IsAlphaOnly());
    EXPECT_EQ(c->GetPixel32(0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(c->GetPixel32(1, 0), (Color32{255, 255, 255, 90}));
}

namespace {
// A target holding every alpha with every channel value (and values above the alpha,
// which a target may hold), the rows told apart by their blue.
std::shared_ptr<RenderTexture> EveryAlphaAndValue() {
    auto rt = RenderTexture::Create(256, 256, 0);
    uint32_t* px = rt->Data();
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t v = 0; v < 256; ++v) px[a * 256 + v] = (a << 24) | (v << 16) | (((v * 7) & 255) << 8) | a / 2;
    return rt;
}

const uint32_t* Published(const Texture2D& t) { return pixman_image_get_data(t.Image()); }
}  // namespace

// ReadPixels, Apply and reading an unreadable texture back go through tables: they must
// round as the formulas do, for every alpha with every value.
TEST(TextureTest, ReadingBackATargetAndPublishingItRoundsAsTheFormulasDo) {
    auto rt = EveryAlphaAndValue();
    for (TextureFormat f : {TextureFormat::RGBA8, TextureFormat::RGB8}) {
        RenderTexture::SetActive(rt.get());
        auto read = Texture2D::Create(256, 256, f);
        read->ReadPixels({0, 0, 256, 256}, 0, 0);
        read->Apply(true);
        RenderTexture::SetActive(nullptr);
        ASSERT_FALSE(read->IsReadable());
        const uint32_t* got = Published(*read);
        for (size_t i = 0; i < 256 * 256; ++i) {
            // Straight colour and back, one pixel at a time.
            Color32 c = Unpremultiply(rt->Data()[i]);
            if (f == TextureFormat::RGB8) c.a = 255;
            const uint32_t want = c.a == 0 ? 0 : Premultiply(c);
            ASSERT_EQ(got[i], want) << "pixel " << i << (f == TextureFormat::RGB8 ? " rgb" : " rgba");
            // Rows run top first there, bottom first through GetPixel32.
            const int x = int(i % 256), y = 255 - int(i / 256);
            ASSERT_EQ(read->GetPixel32(x, y), Unpremultiply(got[i])) << "pixel " << i;
        }
        EXPECT_FALSE(read->IsReadable());
    }
}

TEST(TextureTest, ReadingBackPartlyOutsideEitherSideCopiesTheOverlapOnly) {
    auto rt = EveryAlphaAndValue();
    RenderTexture::SetActive(rt.get());
    auto t = Texture2D::Create(64, 64);
    const RectInt source{250, -3, 40, 300};
    const int destX = -2, destY = 5;
    t->ReadPixels(source, destX, destY);
    RenderTexture::SetActive(nullptr);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int sx = source.x + x - destX, sy = source.y + y - destY;
            const bool inside = sx >= source.x && sx < source.x + source.width && sy >= source.y &&
                                sy < source.y + source.height && sx >= 0 && sx < 256 && sy >= 0 && sy < 256;
            const Color32 want = inside ? Unpremultiply(rt->PixelPremultiplied(sx, sy)) : Color32{};
            ASSERT_EQ(t->GetPixel32(x, y), want) << x << "," << y;
        }
}

// Art is decoded straight into the published buffer: it must hold what loading the same
// PNG into a readable texture and applying it gives (premultiplied bytes, format, whether
// it can be drawn as a tinted mask), for colour, white shapes and opaque images.
TEST(TextureTest, ArtFromPngIsPublishedAsApplyingTheSamePngWould) {
    struct Case {
        const char* name;
        TextureFormat format;
        bool white;
    };
    for (const Case& k :
         {Case{"colour with alpha", TextureFormat::RGBA8, false}, Case{"white shape", TextureFormat::RGBA8, true},
          Case{"opaque", TextureFormat::RGB8, false}}) {
        auto t = Texture2D::Create(7, 5, k.format);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const uint8_t a = uint8_t(x * 40 + y * 3);  // 0 (clear), partial and near opaque
                t->SetPixel32(x, y,
                              k.white ? Color32{255, 255, 255, a} : Color32{uint8_t(x * 30), 90, uint8_t(y * 50), a});
            }
        const std::vector<uint8_t> bytes = t->EncodeToPNG();
        auto art = Texture2D::FromPNG(bytes);
        auto loaded = Texture2D::Create(1, 1);
        ASSERT_TRUE(art && loaded->LoadImage(bytes)) << k.name;
        EXPECT_FALSE(art->IsReadable()) << k.name;
        EXPECT_EQ(art->Format(), loaded->Format()) << k.name;
        EXPECT_EQ(art->IsAlphaOnly(), loaded->IsAlphaOnly()) << k.name;
        EXPECT_EQ(art->IsAlphaOnly(), k.white) << k.name;
        ASSERT_EQ(art->Width(), 7);
        ASSERT_EQ(art->Height(), 5);
        const uint32_t* a = pixman_image_get_data(art->Image());
        const uint32_t* b = pixman_image_get_data(loaded->Image());
        for (int i = 0; i < 7 * 5; ++i) ASSERT_EQ(a[i], b[i]) << k.name << " pixel " << i;
    }
}
