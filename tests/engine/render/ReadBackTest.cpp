/*
 * Copies a camera's picture into a texture from its after-render callback and checks each pixel
 * for exact colour, so any blending at the sprite's edge fails.
 */
#include "RenderFixture.h"

namespace rendertest {

TEST_F(RenderTest, GreenSpriteAtOneToOneReadsBackExactlyGreen) {
    Camera* cam = MakeCamera(200, 200);
    MakeSprite(SolidTexture(100, 100, {0, 255, 0, 255}), {0, 0, 0});
    std::shared_ptr<Texture2D> image;
    // Runs during Render() below; image stays null if the callback is not called.
    cam->AfterRender.Add([&](Camera& c) {
        image = Texture2D::Create(c.PixelWidth(), c.PixelHeight(), TextureFormat::RGB8);
        image->ReadPixels({0, 0, c.PixelWidth(), c.PixelHeight()}, 0, 0);
    });
    cam->Render();
    ASSERT_TRUE(image);
    int green = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            Color32 p = image->GetPixel32(x, y);
            // Centred, the sprite leaves (200 - 100) / 2 = 50 pixels each side: 50 to 149 are
            // green.
            bool inside = x >= 50 && x < 150 && y >= 50 && y < 150;
            if (inside) {
                ASSERT_EQ(p, (Color32{0, 255, 0, 255})) << x << "," << y;
                ++green;
            } else {
                ASSERT_EQ(p, (Color32{0, 0, 0, 255})) << x << "," << y;
            }
        }
    EXPECT_EQ(green, 100 * 100);
}

}  // namespace rendertest
