/*
 * Checks text from font lookup through measuring and wrapping to the pixels drawn, mostly with
 * ranges and ratios, since exact glyph sizes depend on the font files.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextDraw.h"

using namespace engine;
using namespace engine::render;

TEST(TextTest, FontsAreFoundByFamilyAndStyle) {
    for (const char* name :
         {"Quicksand", "Quicksand Bold", "League Spartan", "League Spartan SemiBold", "Material Design Icons"})
        EXPECT_TRUE(Font::Get(name)) << name;
    EXPECT_EQ(Font::FindFile("No Such Family"), "");
}

TEST(TextTest, MeasureGrowsWithTextSizeAndLines) {
    TextStyle s{"Quicksand", 40};
    Vector2 a = TextDraw::Measure("Paint", s);
    Vector2 b = TextDraw::Measure("Paint it all", s);
    Vector2 two = TextDraw::Measure("Paint\nit all", s);
    s.size = 80;
    Vector2 big = TextDraw::Measure("Paint", s);
    EXPECT_GT(a.x, 40);
    EXPECT_GT(b.x, a.x);
    // Twice the size should give about twice the width; the 10 % slack allows for glyph widths
    // that don't scale exactly.
    EXPECT_NEAR(big.x, 2 * a.x, a.x * 0.1f);
    EXPECT_GT(two.y, 1.5f * a.y);
    // A block is as wide as its widest line, so breaking the text makes it narrower.
    EXPECT_LT(two.x, b.x);
    EXPECT_EQ(TextDraw::Measure("", s), Vector2(0, 0));

    s.size = 40;
    s.wrap = true;
    // One pixel of slack keeps "one two" on one line despite rounding, while "three four" is too
    // wide and splits.
    float width = TextDraw::Measure("one two", s).x + 1;
    EXPECT_EQ(TextDraw::Lines("one two three four", s, width), (std::vector<std::string>{"one two", "three", "four"}));
}

TEST(TextTest, DrawsInTheGlyphsColourWhereTheGlyphIsAndNowhereElse) {
    RenderTexture rt(200, 100);
    rt.Clear({0, 0, 0, 255});
    TextStyle s{"League Spartan Bold", 60, Color(1, 0, 0, 1), TextAlignH::Left, TextAlignV::Middle};
    // A box on the left half: an "I" stem is a solid vertical bar.
    TextDraw::Draw(rt, "I", s, {10, 0, 90, 100});
    int red = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Color32 p = rt.GetPixel32(x, y);
            // Only fully covered pixels are pure red; blended edges are darker. Outside the box,
            // which ends at x = 10 + 90 = 100, even a faint trace counts.
            if (p == Color32{255, 0, 0, 255}) ++red;
            if (p.r > 0 && x >= 100) ++outside;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(outside, 0);

    // Right alignment moves the glyph to the right edge of the box.
    rt.Clear({0, 0, 0, 255});
    s.alignH = TextAlignH::Right;
    TextDraw::Draw(rt, "I", s, {0, 0, 200, 100});
    // The last match along the middle row wins; -1 stays if nothing was drawn and fails the check
    // below.
    int rightmostRed = -1;
    for (int x = 0; x < 200; ++x)
        if (rt.GetPixel32(x, 50).r > 128) rightmostRed = x;
    EXPECT_GT(rightmostRed, 180);
}
