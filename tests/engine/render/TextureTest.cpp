#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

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
        {},
        {1, 2, 3},
        std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),  // truncated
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
