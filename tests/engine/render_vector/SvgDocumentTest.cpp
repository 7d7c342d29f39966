/*
 * Feeds small SVG texts to the parser and checks either the pixels their shapes leave or the
 * reason they are refused. Accepted art goes through Parse, which wraps a fragment in an svg
 * element, and then through Rasterize with the document's own Shapes and View, so a wrong pixel
 * can come from either stage. Refused art goes straight to ParseSvg, because Parse expects
 * success. The tests share no state: each builds its own documents and buffers.
 */
#include <gtest/gtest.h>

#include "engine/render/vector/SvgDocument.h"
#include "engine/render/vector/VectorCanvas.h"

using namespace engine::vector;

namespace {

SvgDocument Parse(const std::string& body, const char* viewBox = "0 0 10 10") {
    SvgDocument doc;
    std::string error;
    std::string text = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"") + viewBox + "\">" + body +
                       "</svg>";
    // EXPECT and not ASSERT, since ASSERT only works in functions returning void. After a failure
    // the caller therefore goes on with whatever doc holds.
    EXPECT_TRUE(ParseSvg(text, "test.svg", doc, error)) << error;
    return doc;
}

// Premultiplied pixel at the centre of cell (x, y) after rasterising at 10 x 10.
const uint8_t* PixelAt(const PixelBuffer& b, int x, int y) { return b.At(x, y); }

}  // namespace

// The elements and attributes of the chosen art, each shown by the colour it leaves in
// a 10 x 10 raster (1 pixel per user unit).
TEST(SvgDocument, ConstructsPaintWhereTheyShould) {
    // Both pixels lie clear of edges, so coverage is full or zero and exact compares hold. Where
    // it matters, the empty pixel is one that a skipped step would paint: rotate(90 5 5) takes (x,
    // y) to (10 - y, x), so the band y 0 to 3 becomes x 7 to 10, which paints (8, 5) and clears
    // (5, 1).
    struct Case {
        const char* Body;
        int X, Y;  // a pixel that must be painted
        Rgba8 Color;
        int EmptyX, EmptyY;  // a pixel that must stay clear
    } cases[] = {
        {"<path fill=\"#DD2E44\" d=\"M0 0h5v5H0z\"/>", 2, 2, {0xdd, 0x2e, 0x44, 255}, 7, 7},
        {"<circle fill=\"#F00\" cx=\"5\" cy=\"5\" r=\"2\"/>", 5, 5, {255, 0, 0, 255}, 1, 1},
        {"<ellipse fill=\"navy\" cx=\"5\" cy=\"5.5\" rx=\"4\" ry=\"1.5\"/>", 4, 5, {0, 0, 128, 255}, 5, 2},
        {"<rect fill=\"#0000ff\" x=\"6\" y=\"6\" width=\"4\" height=\"4\"/>", 8, 8, {0, 0, 255, 255}, 2, 2},
        {"<polygon fill=\"#fff\" points=\"0,0 10,0 0,10\"/>", 1, 1, {255, 255, 255, 255}, 8, 8},
        {"<polyline fill=\"#fff\" points=\"0 0 10 0 0 10\"/>", 1, 1, {255, 255, 255, 255}, 8, 8},
        // group fill is inherited, the child's own fill wins
        {"<g fill=\"#0f0\"><path d=\"M0 0h5v5H0z\"/></g>", 2, 2, {0, 255, 0, 255}, 7, 7},
        {"<g fill=\"#0f0\"><path fill=\"#00f\" d=\"M0 0h5v5H0z\"/></g>", 2, 2, {0, 0, 255, 255}, 7, 7},
        // no fill at all is black, as in SVG
        {"<path d=\"M0 0h5v5H0z\"/>", 2, 2, {0, 0, 0, 255}, 7, 7},
        // transforms: group and element, rotate about a point and matrix
        {"<g transform=\"matrix(1 0 0 1 5 5)\"><path fill=\"#f00\" d=\"M0 0h5v5H0z\"/></g>",
         7,
         7,
         {255, 0, 0, 255},
         2,
         2},
        {"<path fill=\"#f00\" transform=\"rotate(90 5 5)\" d=\"M0 0h10v3H0z\"/>", 8, 5, {255, 0, 0, 255}, 5, 1},
        // even-odd punches the inner square out; non-zero does not
        {"<path fill=\"#f00\" fill-rule=\"evenodd\" d=\"M0 0h10v10H0zM3 3h4v4H3z\"/>", 1, 1, {255, 0, 0, 255}, 5, 5},
        // fill="none" draws nothing
        {"<path fill=\"none\" d=\"M0 0h10v10H0z\"/><path fill=\"#f00\" d=\"M0 0h5v5H0z\"/>",
         2,
         2,
         {255, 0, 0, 255},
         7,
         7},
    };
    for (const Case& c : cases) {
        SvgDocument doc = Parse(c.Body);
        PixelBuffer px = Rasterize(doc.Shapes, doc.View, 10, 10);
        const uint8_t* p = PixelAt(px, c.X, c.Y);
        // The buffer is premultiplied, which equals the written colour only because these rows are
        // opaque. A translucent row would need its expected colour scaled by alpha.
        EXPECT_EQ((Rgba8{p[0], p[1], p[2], p[3]}), c.Color) << c.Body;
        EXPECT_EQ(PixelAt(px, c.EmptyX, c.EmptyY)[3], 0) << c.Body;
    }
}

TEST(SvgDocument, OpacityIsKeptPerShape) {
    // Group opacity multiplies into the shape, 0.5 x 0.5 = 0.25, and must be dropped again at the
    // closing tag, so the circle is back at 1.
    SvgDocument doc = Parse("<g opacity=\".5\"><path opacity=\"0.5\" d=\"M0 0h1v1z\"/></g><circle r=\"1\"/>");
    ASSERT_EQ(doc.Shapes.size(), 2u);
    EXPECT_FLOAT_EQ(doc.Shapes[0].Opacity, 0.25f);
    EXPECT_FLOAT_EQ(doc.Shapes[1].Opacity, 1.0f);
}

TEST(SvgDocument, ViewBoxIsMappedOntoTheBuffer) {
    // 36 units onto 20 pixels is a scale of 20/36, and the origin (10, 10) lands on pixel 0. The
    // 18-unit square thus covers pixels 0 to 9 each way; with the origin ignored it would start
    // near 5.6 and miss (4, 4).
    SvgDocument doc = Parse("<path fill=\"#f00\" d=\"M10 10h18v18H10z\"/>", "10 10 36 36");
    EXPECT_DOUBLE_EQ(doc.View.X, 10);
    PixelBuffer px = Rasterize(doc.Shapes, doc.View, 20, 20);
    EXPECT_EQ(px.At(4, 4)[3], 255);  // inside the top-left half
    EXPECT_EQ(px.At(15, 15)[3], 0);
    // Anti-aliased: a circle's rim holds partly covered pixels, premultiplied.
    SvgDocument c = Parse("<circle fill=\"#fff\" cx=\"5\" cy=\"5\" r=\"3.3\"/>");
    PixelBuffer cp = Rasterize(c.Shapes, c.View, 10, 10);
    bool partial = false;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint8_t* p = cp.At(x, y);
            if (p[3] > 0 && p[3] < 255) partial = true;
            // Premultiplied red cannot exceed alpha. White stored without premultiplying would
            // hold 255 on the rim and fail here.
            EXPECT_LE(p[0], p[3]);
        }
    EXPECT_TRUE(partial);
}

TEST(SvgDocument, RefusedInputNamesTheFileAndTheReason) {
    // Text is a whole document, as some rows break the root element itself. Reason is only a part
    // of the expected message.
    struct Case {
        const char* Text;
        const char* Reason;
    } cases[] = {
        {"<svg viewBox=\"0 0 36 36\"><path d=\"M0 0L\"/></svg>", "bad path data"},
        {"<svg viewBox=\"0 0 36 36\"><path d=\"M0 0h1v1z\"></svg>", "child elements"},
        {"<svg viewBox=\"0 0 36 36\"><path d=\"M0 0h1v1z\"/>", "missing </svg>"},
        {"<svg viewBox=\"0 0 36\"></svg>", "bad viewBox"},
        {"<svg viewBox=\"0 0 36 36\"><defs><clipPath id=\"a\"/></defs></svg>", "<defs> is not supported"},
        {"<svg viewBox=\"0 0 36 36\"><path clip-path=\"url(#a)\" d=\"M0 0h1v1z\"/></svg>",
         "clip-path is not supported"},
        {"<svg viewBox=\"0 0 36 36\"><path fill=\"url(#g)\" d=\"M0 0h1v1z\"/></svg>", "unsupported fill"},
        {"<svg viewBox=\"0 0 36 36\"><path stroke=\"#000\" d=\"M0 0h1v1z\"/></svg>", "strokes are not supported"},
        {"<svg viewBox=\"0 0 36 36\"><circle cx=\"1\"/></svg>", "<circle> has no r"},
        {"<svg viewBox=\"0 0 36 36\"><g transform=\"skewX(3)\"/></svg>", "unsupported transform"},
        {"<svg viewBox=\"0 0 36 36\"><path d=\"M0 0h1v1z/></svg>", "unterminated"},
        {"<html/>", "not <svg>"},
        {"", "no <svg> element"},
        {"<svg viewBox=\"0 0 36 36\">hello</svg>", "text content"},
    };
    for (const Case& c : cases) {
        SvgDocument doc;
        std::string error;
        EXPECT_FALSE(ParseSvg(c.Text, "art/1f34e.svg", doc, error)) << c.Text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the name given to ParseSvg, a colon and a space come first.
        EXPECT_EQ(error.rfind("art/1f34e.svg: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Text << " -> " << error;
    }
    std::string error;
    SvgDocument doc;
    EXPECT_FALSE(LoadSvgFile("/nonexistent/x.svg", doc, error));
    EXPECT_NE(error.find("/nonexistent/x.svg"), std::string::npos);
}
