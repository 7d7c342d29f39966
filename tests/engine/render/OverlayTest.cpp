#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Input.h"
#include "engine/render/BatchRenderer.h"

namespace rendertest {

constexpr Color32 BLACK{0, 0, 0, 255};
constexpr Color32 RED{255, 0, 0, 255};

class OverlayTest : public RenderTest {
protected:
    void SetUp() override {
        Screen::SetSize(100, 100);
        Camera* cam = MakeCamera(100, 100);
        cam->SetTargetTexture(nullptr);
    }
    Color32 At(int x, int y) { return System().Framebuffer().GetPixel32(x, y); }
};

TEST_F(OverlayTest, QuadsAreClippedByRectanglesAndPolygons) {
    auto overlay = System().CreateOverlay(0);
    DrawList& dl = overlay->List();
    auto red = SolidTexture(4, 4, RED);
    // A 60 x 60 quad at (20, 20) clipped to x < 50.
    dl.PushClip({0, 0, 50, 100});
    dl.AddTexture(red, {0, 0, 4, 4}, Affine2D::Translate(20, 20) * Affine2D::Scale(60, 60));
    dl.PopClip();
    // A quad limited to the lower-left triangle of its square (as a radial fill does).
    DrawItem tri;
    tri.transform = Affine2D::Translate(0, 80) * Affine2D::Scale(20, 20);
    tri.color = Color::Green();
    tri.clipPolygon = {{0, 0}, {1, 0}, {0, 1}};
    dl.Add(tri);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(At(30, 30), RED);
    EXPECT_EQ(At(60, 30), BLACK);  // clipped away
    EXPECT_EQ(At(3, 83), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(17, 97), BLACK);  // outside the triangle
}

TEST_F(OverlayTest, RotatedQuadsAndTextLandWhereTheirTransformsSay) {
    auto overlay = System().CreateOverlay(0);
    // A 40 x 10 bar turned by 90 degrees about its centre at (50, 50): 10 wide, 40 tall.
    Affine2D t = Affine2D::Translate(50, 50) * Affine2D::Rotate(90) * Affine2D::Translate(-20, -5) *
                 Affine2D::Scale(40, 10);
    overlay->List().AddRect({0, 0, 1, 1}, Color::Red(), t);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(At(50, 30), RED);
    EXPECT_EQ(At(50, 68), RED);
    EXPECT_EQ(At(30, 50), BLACK);

    overlay->List().Clear();
    TextStyle style{"League Spartan Bold", 40, Color(1, 1, 1, 1)};
    overlay->List().AddText("I", style, {0, 0, 50, 100});
    runtime.Step(1.0 / 60);
    int white = 0, right = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color32 p = At(x, y);
            white += p == Color32{255, 255, 255, 255};
            right += x >= 50 && p.r > 0;
        }
    EXPECT_GT(white, 40);
    EXPECT_EQ(right, 0);
}

TEST_F(OverlayTest, BatchRendererDrawsEachInstanceAtItsPlaceAndColour) {
    auto* go = GameObject::Create("Particles");
    auto* batch = go->AddComponent<BatchRenderer>();
    batch->SetSprite(Sprite::Create(SolidTexture(10, 10, {255, 255, 255, 255})));
    // Two particles of 0.1 x 0.1 units (10 x 10 pixels).
    batch->Instances() = {{{-0.3f, 0}, 0, {0.1f, 0.1f}, Color::Red()},
                          {{0.3f, 0}, 45, {0.1f, 0.1f}, Color(0, 0, 1, 1)}};
    batch->MarkChanged();
    runtime.Step(1.0 / 60);
    EXPECT_EQ(At(20, 50), RED);
    EXPECT_EQ(At(80, 50), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(50, 50), BLACK);
    batch->Instances().pop_back();
    batch->MarkChanged();
    runtime.Step(1.0 / 60);
    EXPECT_EQ(At(80, 50), BLACK);
}

}  // namespace rendertest

namespace rendertest {

// A label growing a little every frame (a pop-in) is rasterised at a new size each time;
// the kept text images stay within their budget while the label still draws.
TEST_F(OverlayTest, TextDrawnAtAGrowingSizeStaysWithinTheTextCacheBudget) {
    Screen::SetSize(400, 400);
    auto overlay = System().CreateOverlay(0);
    TextStyle style{"League Spartan Bold", 40, Color(1, 1, 1, 1)};
    for (int frame = 0; frame < 300; ++frame) {
        overlay->List().Clear();
        const float s = 1.0f + frame * 0.01f;
        overlay->List().AddText("COMPLETED!", style, {0, 0, 120, 40}, Affine2D::Scale(s, s));
        runtime.Step(1.0 / 60);
        ASSERT_LE(System().TextCacheBytes(), System().TextCacheBudget()) << frame;
    }
    int lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) lit += System().Framebuffer().GetPixel32(x, y).r > 128;
    EXPECT_GT(lit, 500);
}

}  // namespace rendertest
