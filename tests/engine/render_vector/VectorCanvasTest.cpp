#include <gtest/gtest.h>

#include "engine/render/vector/VectorCanvas.h"

using namespace engine::vector;

namespace {

uint8_t Alpha(const PixelBuffer& b, int x, int y) { return b.At(x, y)[3]; }

}  // namespace

TEST(VectorCanvas, StrokeClipAndViewBoxPlaceInkWhereExpected) {
    VectorCanvas c(40, 20);
    VectorPath line;
    line.MoveTo({0, 5});
    line.LineTo({40, 5});
    c.Stroke(line, Rgba8{255, 0, 0, 255}, 4, LineCap::Butt);
    // Clipped fill: only the left half of the rectangle lands.
    c.Save();
    c.Clip(RectPath(0, 0, 20, 20));
    c.Fill(RectPath(0, 12, 40, 8), Rgba8{0, 0, 255, 255});
    c.Restore();
    PixelBuffer px = c.Pixels();
    EXPECT_EQ(Alpha(px, 10, 5), 255);
    EXPECT_EQ(Alpha(px, 10, 9), 0);  // beyond half the stroke width
    EXPECT_EQ(px.At(5, 15)[2], 255);
    EXPECT_EQ(Alpha(px, 30, 15), 0);  // outside the clip
    // A 10 x 10 view box fitted into 40 x 20 is centred at scale 2.
    VectorCanvas f(40, 20);
    f.FitViewBox({0, 0, 10, 10}, 0, 0, 40, 20);
    f.Fill(RectPath(0, 0, 10, 10), Rgba8{255, 255, 255, 255});
    PixelBuffer fp = f.Pixels();
    EXPECT_EQ(Alpha(fp, 9, 10), 0);
    EXPECT_EQ(Alpha(fp, 10, 10), 255);
    EXPECT_EQ(Alpha(fp, 29, 10), 255);
    EXPECT_EQ(Alpha(fp, 30, 10), 0);
}

TEST(VectorCanvas, GradientsAndPixelCopiesKeepPremultipliedColour) {
    VectorCanvas c(64, 4);
    c.Fill(RectPath(0, 0, 64, 4),
           Paint::Linear({0, 0}, {64, 0}, {{0, Rgba8{0, 0, 0, 255}}, {1, Rgba8{255, 255, 255, 255}}}));
    PixelBuffer g = c.Pixels();
    EXPECT_LT(g.At(2, 1)[0], 20);
    EXPECT_NEAR(g.At(32, 1)[0], 128, 6);
    EXPECT_GT(g.At(61, 1)[0], 235);
    // Half-transparent red drawn, read back and drawn again at the same place is unchanged.
    VectorCanvas a(8, 8);
    a.Fill(RectPath(0, 0, 8, 8), Rgba8{255, 0, 0, 128});
    PixelBuffer once = a.Pixels();
    EXPECT_EQ(once.At(4, 4)[3], 128);
    EXPECT_EQ(once.At(4, 4)[0], 128);  // premultiplied
    VectorCanvas b(8, 8);
    b.DrawPixels(once, 0, 0);
    EXPECT_EQ(b.Pixels().Pixels, once.Pixels);
}

TEST(VectorCanvas, AnAlphaCanvasKeepsTheCoverageAColourCanvasWould) {
    // Curves, an even-odd hole and a stroke: every anti-aliased edge the stages have.
    struct Case {
        const char* name;
        void (*draw)(VectorCanvas&);
    } cases[] = {
        {"curve",
         [](VectorCanvas& c) {
             c.Fill(CirclePath(23.3, 17.6, 13.1), Rgba8{255, 255, 255, 255});
         }},
        {"hole",
         [](VectorCanvas& c) {
             VectorPath p = RectPath(3.5, 2.25, 40, 30);
             p.Append(CirclePath(22, 17, 8.7));
             c.Fill(p, Rgba8{255, 255, 255, 255}, FillRule::EvenOdd);
         }},
        {"stroke",
         [](VectorCanvas& c) {
             c.Stroke(RectPath(5.3, 4.1, 30, 20, 6, 6), Rgba8{255, 255, 255, 255}, 3.4);
         }},
        {"half ink",
         [](VectorCanvas& c) {
             c.Fill(CirclePath(20, 18, 11), Rgba8{255, 255, 255, 128});
         }},
    };
    for (const Case& k : cases) {
        VectorCanvas colour(48, 36), alpha(48, 36, CanvasFormat::Alpha);
        k.draw(colour);
        k.draw(alpha);
        const PixelBuffer want = colour.Pixels();
        const AlphaView got = alpha.Alpha();
        ASSERT_EQ(got.Width, 48) << k.name;
        ASSERT_EQ(got.Height, 36) << k.name;
        int partial = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) {
                ASSERT_EQ(got.Data[size_t(y) * got.Stride + x], Alpha(want, x, y)) << k.name << " at " << x << "," << y;
                partial += Alpha(want, x, y) > 0 && Alpha(want, x, y) < 255;
            }
        EXPECT_GT(partial, 10) << k.name;  // the edges were anti-aliased, not only inside/outside
        EXPECT_EQ(alpha.Pixels().At(24, 18)[0], Alpha(alpha.Pixels(), 24, 18)) << k.name;  // white premultiplied
    }
    EXPECT_EQ(VectorCanvas(4, 4).Alpha().Data, nullptr);
}

TEST(VectorCanvas, TakenCoverageIsWhatWasDrawnAndMeasuringOnePathForgetsTheLast) {
    // An odd width, so that the rows carry padding.
    VectorCanvas c(45, 30, CanvasFormat::Alpha);
    c.Fill(CirclePath(21.3, 14.6, 11.2), Rgba8{255, 255, 255, 255});
    const AlphaView view = c.Alpha();
    std::vector<uint8_t> drawn;
    for (int y = 0; y < 30; ++y)
        drawn.insert(drawn.end(), view.Data + size_t(y) * view.Stride, view.Data + size_t(y) * view.Stride + 45);
    const AlphaRows taken = c.TakeAlpha();
    ASSERT_EQ(taken.Width, 45);
    ASSERT_EQ(taken.Height, 30);
    ASSERT_EQ(taken.Stride, 48);
    ASSERT_EQ(taken.Data.size(), size_t(48) * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 45; ++x)
            ASSERT_EQ(taken.Data[size_t(y) * 48 + x], drawn[size_t(y) * 45 + x]) << x << "," << y;
    // Spent: nothing more to take, and drawing on it is harmless.
    EXPECT_EQ(c.Width(), 0);
    c.Fill(CirclePath(5, 5, 4), Rgba8{255, 255, 255, 255});
    EXPECT_TRUE(c.TakeAlpha().Data.empty());
    VectorCanvas colour(8, 8);
    EXPECT_TRUE(colour.TakeAlpha().Data.empty());

    // Bounds are each path's own, however many were measured before (one context measures them all).
    const Bounds far = FillBounds(CirclePath(500, 400, 10));
    const Bounds near = FillBounds(RectPath(1, 2, 3, 4));
    EXPECT_NEAR(far.MinX, 490, 1e-2);
    EXPECT_NEAR(far.MaxY, 410, 1e-2);
    EXPECT_DOUBLE_EQ(near.MinX, 1);
    EXPECT_DOUBLE_EQ(near.MinY, 2);
    EXPECT_DOUBLE_EQ(near.MaxX, 4);
    EXPECT_DOUBLE_EQ(near.MaxY, 6);
}
