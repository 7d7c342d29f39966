#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/PngBandEncoder.h"
#include "engine/render/Texture2D.h"

using namespace engine::render;

namespace {

// A photograph: only published, premultiplied pixels (translucent ones included, where
// undoing the premultiplication has to round as the texture's own read-back does).
std::shared_ptr<Texture2D> Photograph(int w, int h, std::mt19937& rng) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (auto& p : px) {
        const uint32_t a = rng() % 4 == 0 ? 0 : (rng() % 2 ? 255 : rng() % 256);
        auto c = [&] { return a ? uint32_t(rng() % (a + 1)) : 0u; };
        p = (a << 24) | (c() << 16) | (c() << 8) | c();
    }
    return Texture2D::FromPremultiplied(w, h, std::move(px));
}

std::shared_ptr<Texture2D> Readable(int w, int h, TextureFormat format, std::mt19937& rng) {
    auto t = Texture2D::Create(w, h, format);
    std::vector<Color32> px(size_t(w) * h);
    for (auto& p : px) p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    EXPECT_TRUE(t->SetPixels32(px));
    return t;
}

}  // namespace

// Saved a band at a time, the file must be the one encoding at once gives, byte for byte,
// however the rows are cut into bands (a stored snapshot does not change with how it was
// saved).
TEST(PngBandEncoderTest, BandsGiveTheBytesOfEncodingAtOnce) {
    std::mt19937 rng(5);
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> image;
    };
    const Case cases[] = {
        {"photograph", Photograph(41, 29, rng)},
        {"readable RGBA", Readable(33, 19, TextureFormat::RGBA8, rng)},
        {"readable RGB", Readable(27, 23, TextureFormat::RGB8, rng)},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> atOnce = c.image->EncodeToPNG();
        ASSERT_FALSE(atOnce.empty()) << c.what;
        for (int band : {1, 7, 1000}) {
            PngBandEncoder encoder(c.image);
            int calls = 0;
            while (!encoder.Encode(band)) {
                ++calls;
                EXPECT_EQ(encoder.RowsEncoded(), calls * band) << c.what;
            }
            EXPECT_FALSE(encoder.Failed()) << c.what << ": " << encoder.Error();
            EXPECT_EQ(calls, (c.image->Height() + band - 1) / band - 1) << c.what << " band " << band;
            EXPECT_EQ(encoder.TakeBytes(), atOnce) << c.what << " band " << band;
        }
        // The photograph stays as it was: encoding reads its pixels without keeping a copy.
        EXPECT_EQ(c.image->IsReadable(), std::string(c.what) != "photograph") << c.what;
    }
}

TEST(PngBandEncoderTest, NoImageFailsAtOnce) {
    PngBandEncoder encoder(nullptr);
    EXPECT_TRUE(encoder.Encode(10));
    EXPECT_TRUE(encoder.Failed());
    EXPECT_TRUE(encoder.TakeBytes().empty());
}
