#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>

#include "engine/render/Compositor.h"
#include "engine/render/ScratchImages.h"

using namespace engine;
using namespace engine::render;

namespace {

// Every byte of the image's rows (stride included) is zero.
bool AllZero(pixman_image_t* image) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    const size_t n = size_t(pixman_image_get_stride(image)) * pixman_image_get_height(image);
    for (size_t i = 0; i < n; ++i)
        if (bytes[i]) return false;
    return true;
}

void Dirty(pixman_image_t* image) {
    std::memset(pixman_image_get_data(image), 0xAB,
                size_t(pixman_image_get_stride(image)) * pixman_image_get_height(image));
}

}  // namespace

// Reused memory must read as a new image: a layer or coverage left with the last draw's
// pixels would show them through the next masked run.
TEST(ScratchImagesTest, ReusedImagesAreClearAndOfTheAskedShape) {
    struct Case {
        pixman_format_code_t format;
        int width, height;
    };
    const Case cases[] = {{PIXMAN_a8r8g8b8, 37, 21}, {PIXMAN_a8, 37, 21}, {PIXMAN_a8, 5, 90}, {PIXMAN_a8r8g8b8, 0, 3}};
    ScratchImages pool;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            ScratchImages::Lease lease = pool.Take(c.format, c.width, c.height);
            pixman_image_t* image = lease.Image();
            ASSERT_TRUE(image);
            EXPECT_EQ(pixman_image_get_format(image), c.format);
            EXPECT_EQ(pixman_image_get_width(image), std::max(1, c.width));
            EXPECT_EQ(pixman_image_get_height(image), c.height);
            EXPECT_TRUE(AllZero(image)) << "round " << round << " " << c.width << "x" << c.height;
            Dirty(image);
        }
}

// Nested draws each get their own memory; afterwards the pool keeps what they needed and
// no more: a buffer outgrown makes way for the bigger one.
TEST(ScratchImagesTest, LeasesAtOnceDoNotShareAndThePoolKeepsOnlyWhatWasNeeded) {
    ScratchImages pool;
    {
        ScratchImages::Lease layer = pool.Take(PIXMAN_a8r8g8b8, 64, 64);
        ScratchImages::Lease mask = pool.Take(PIXMAN_a8, 64, 64);
        Dirty(layer.Image());
        EXPECT_TRUE(AllZero(mask.Image()));
        EXPECT_NE(pixman_image_get_data(layer.Image()), pixman_image_get_data(mask.Image()));
    }
    EXPECT_EQ(pool.FreeBytes(), size_t(64 * 64 * 4 + 64 * 64));
    { ScratchImages::Lease bigger = pool.Take(PIXMAN_a8r8g8b8, 128, 128); }
    EXPECT_EQ(pool.FreeBytes(), size_t(128 * 128 * 4 + 64 * 64));
    { ScratchImages::Lease small = pool.Take(PIXMAN_a8, 16, 16); }
    EXPECT_EQ(pool.FreeBytes(), size_t(128 * 128 * 4 + 64 * 64));
}

// Through the compositor: a polygon-clipped draw leaves nothing of an earlier one behind
// in its temporaries.
TEST(ScratchImagesTest, APolygonDrawAfterAnotherShowsOnlyItself) {
    auto draw = [](Compositor& compositor, const Color& color, const std::vector<Vector2>& polygon) {
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, nullptr, 0);
        auto tex = Texture2D::Create(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tex->SetPixel32(x, y, Color32{255, 255, 255, 255});
        tex->Apply();
        compositor.DrawTexture(dst, {0, 0, 32, 32}, *tex, {0, 0, 8, 8}, Affine2D::Scale(4, 4), color, BlendOp::Over,
                               &polygon);
        return dst;
    };
    Compositor used, fresh;
    pixman_image_unref(draw(used, Color(1, 0, 0, 1), {{0, 0}, {32, 0}, {32, 32}, {0, 32}}));
    const std::vector<Vector2> corner{{0, 0}, {12, 0}, {0, 12}};
    pixman_image_t* a = draw(used, Color(0, 0, 1, 0.5f), corner);
    pixman_image_t* b = draw(fresh, Color(0, 0, 1, 0.5f), corner);
    EXPECT_EQ(std::memcmp(pixman_image_get_data(a), pixman_image_get_data(b), 32 * 32 * 4), 0);
    pixman_image_unref(a);
    pixman_image_unref(b);
}
