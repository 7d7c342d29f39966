#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/AffineBlit.h"

using namespace engine::render;

namespace {

constexpr int W = 96, H = 80;

// A source with soft edges, transparent corners and every channel different; washed:
// every row one colour (a vertical wash, transparent at the top, opaque in the middle).
pixman_image_t* Source(pixman_format_code_t format, int w, int h, bool washed = false) {
    pixman_image_t* img = pixman_image_create_bits(format, w, h, nullptr, 0);
    uint8_t* base = reinterpret_cast<uint8_t*>(pixman_image_get_data(img));
    const int stride = pixman_image_get_stride(img);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            const float d = washed ? std::fabs(dy) * 2.4f : std::sqrt(dx * dx + dy * dy) * 2;
            const uint32_t a = d >= 1 ? 0 : uint32_t(std::lround(255 * std::min(1.0f, (1 - d) * 3)));
            if (format == PIXMAN_a8) {
                base[y * stride + x] = uint8_t(a);
                continue;
            }
            const int u = washed ? 0 : x;
            const uint32_t r = a * uint32_t((u * 37 + y * 5) % 256) / 255, g = a * uint32_t((y * 53) % 256) / 255,
                           b = a * uint32_t(((u + y) * 11) % 256) / 255;
            reinterpret_cast<uint32_t*>(base + y * stride)[x] = a << 24 | r << 16 | g << 8 | b;
        }
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return img;
}

// A destination that is not empty, so that blending shows (or a cleared one).
pixman_image_t* Backdrop(pixman_format_code_t format, bool cleared = false) {
    pixman_image_t* img = pixman_image_create_bits(format, W, H, nullptr, 0);
    if (cleared) return img;
    uint8_t* base = reinterpret_cast<uint8_t*>(pixman_image_get_data(img));
    const int stride = pixman_image_get_stride(img);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t a = 120 + uint32_t((x * 7 + y * 3) % 136);
            if (format == PIXMAN_a8) {
                base[y * stride + x] = uint8_t(a);
            } else {
                reinterpret_cast<uint32_t*>(base + y * stride)[x] = a << 24 | (a * 3 / 4) << 16 | (a / 3) << 8 |
                                                                    (a * uint32_t(x % 5) / 5);
            }
        }
    return img;
}

pixman_transform_t Transform(double a, double b, double c, double d, double tx, double ty) {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(a);
    t.matrix[0][1] = pixman_double_to_fixed(c);
    t.matrix[0][2] = pixman_double_to_fixed(tx);
    t.matrix[1][0] = pixman_double_to_fixed(b);
    t.matrix[1][1] = pixman_double_to_fixed(d);
    t.matrix[1][2] = pixman_double_to_fixed(ty);
    return t;
}

// What the compositor asks pixman for, for the same paint.
void ThroughPixman(pixman_image_t* dst, const RectInt& box, pixman_image_t* src, const AffineBlitPaint& p, bool copy) {
    const pixman_op_t op = copy ? PIXMAN_OP_SRC : p.add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    auto colour = [&](uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
        pixman_color_t c{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
        return pixman_image_create_solid_fill(&c);
    };
    if (copy) {
        // A copy of coverage or of a picture is its source sampled, a tinted one through
        // a component-alpha mask.
        pixman_image_t* m = p.kind == AffineBlitPaint::Kind::Component
                                ? colour(p.color[0], p.color[1], p.color[2], p.color[3])
                                : nullptr;
        if (m) pixman_image_set_component_alpha(m, 1);
        pixman_image_composite32(op, src, m, dst, box.x, box.y, 0, 0, box.x, box.y, box.width, box.height);
        if (m) pixman_image_unref(m);
    } else if (p.kind == AffineBlitPaint::Kind::Coverage) {
        pixman_image_t* s = colour(p.color[0], p.color[1], p.color[2], p.color[3]);
        pixman_image_composite32(op, s, src, dst, 0, 0, box.x, box.y, box.x, box.y, box.width, box.height);
        pixman_image_unref(s);
    } else if (p.kind == AffineBlitPaint::Kind::Alpha) {
        pixman_image_t* m = colour(p.color[0], 255, 255, 255);
        pixman_image_composite32(op, src, m, dst, box.x, box.y, 0, 0, box.x, box.y, box.width, box.height);
        pixman_image_unref(m);
    } else {
        // Tinted into a layer of the box first (component alpha), then composited.
        pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, box.width, box.height, nullptr, 0);
        pixman_image_t* m = colour(p.color[0], p.color[1], p.color[2], p.color[3]);
        pixman_image_set_component_alpha(m, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, src, m, tmp, 0, 0, 0, 0, 0, 0, box.width, box.height);
        pixman_image_composite32(op, tmp, nullptr, dst, 0, 0, 0, 0, box.x, box.y, box.width, box.height);
        pixman_image_unref(m);
        pixman_image_unref(tmp);
    }
}

struct Case {
    const char* name;
    double a, b, c, d, tx, ty;  // destination pixel -> source raster
    AffineBlitPaint::Kind kind;
    pixman_format_code_t src, dst;
    bool pad, add, clipped;
    uint8_t color[4];
    bool washed = false;  // rows of one colour, drawn a span a row
    // Drawn into a cleared image, against pixman's SRC: how the compositor makes its
    // copies (over a cleared image gives SRC's bytes).
    bool copy = false;
};

}  // namespace

// The blit gives pixman's bytes for the maps the one-pass draws use (scaled, turned,
// sheared, reaching past the source's edges) and for each way of painting, including
// a clip region of several rectangles; through the plain loop and the SIMD path alike.
TEST(AffineBlitTest, GivesPixmansBytes) {
    using K = AffineBlitPaint::Kind;
    const double c30 = std::cos(0.52) / 1.3, s30 = std::sin(0.52) / 1.3;
    // One case a row: the formatter would spread each over fourteen lines.
    // clang-format off
    const Case cases[] = {
        {"scaled coverage", 0.61, 0, 0, 0.73, -3.2, -5.7, K::Coverage, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {200, 180, 60, 20}},
        {"turned coverage", c30, -s30, s30, c30, -9.1, 14.3, K::Coverage, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {255, 255, 128, 0}},
        {"a8 source onto a8, added", 0.8, 0.1, -0.2, 0.9, -4.5, -2.25, K::Coverage, PIXMAN_a8, PIXMAN_a8, false, true, false, {255, 255, 255, 255}},
        {"picture, opaque", 1.7, 0, 0, 1.7, 2.3, -40.6, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {255, 255, 255, 255}},
        {"picture fading, turned", c30 * 0.5, s30 * 0.5, -s30 * 0.5, c30 * 0.5, 30.7, 2.1, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {97, 255, 255, 255}},
        {"part of a sheet (padded)", 0.9, 0, 0.05, 1.1, -20.2, -11.9, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, true, false, false, {255, 255, 255, 255}},
        {"tinted picture", 0.5, 0.2, -0.1, 0.6, 1.0, 3.0, K::Component, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {180, 170, 40, 90}},
        // Turned by 100 degrees and placed inside the box: rows start and end where the
        // source does, both across and down.
        {"turned inside the box", -0.1736 * 1.6, -0.9848 * 1.6, 0.9848 * 1.6, -0.1736 * 1.6, -20, 140, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {255, 255, 255, 255}},
        {"clipped to a region", 0.45, 0.05, 0, 0.5, 0.3, 0.6, K::Coverage, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, true, false, true, {230, 10, 200, 100}},
        {"clipped picture", 0.7, -0.3, 0.3, 0.7, -10, 12, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, true, {140, 255, 255, 255}},
        // Upright maps (scale and translation), drawn in two passes: up and down, odd
        // offsets, the source's edges inside the box with padding and without.
        {"coverage scaled up 8x", 0.125, 0, 0, 0.118, 2.37, 1.61, K::Coverage, PIXMAN_a8, PIXMAN_a8r8g8b8, false, false, false, {230, 200, 40, 90}},
        {"coverage scaled up, padded, clipped", 0.3, 0, 0, 0.27, -3.1, -2.7, K::Coverage, PIXMAN_a8, PIXMAN_a8r8g8b8, true, false, true, {255, 90, 255, 10}},
        {"coverage scaled down onto a8", 1.9, 0, 0, 2.2, -11.3, -7.9, K::Coverage, PIXMAN_a8, PIXMAN_a8, false, false, false, {200, 200, 200, 200}},
        {"coverage added onto a8, padded", 0.7, 0, 0, 0.45, 5.5, -4.25, K::Coverage, PIXMAN_a8, PIXMAN_a8, true, true, false, {160, 160, 160, 160}},
        {"coverage of a picture's alpha, added", 0.41, 0, 0, 0.52, -2.2, -3.6, K::Coverage, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, true, false, {255, 30, 140, 250}},
        {"picture scaled up, fading", 0.29, 0, 0, 0.33, -2.6, -4.9, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {170, 255, 255, 255}},
        {"picture scaled down, padded, clipped", 1.45, 0, 0, 1.3, -9.7, -6.6, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, true, false, true, {255, 255, 255, 255}},
        {"picture flipped, added", -0.5, 0, 0, 0.55, 40.2, -3.3, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, true, false, {255, 255, 255, 255}},
        {"picture tinted, scaled up", 0.37, 0, 0, 0.41, -1.2, -2.3, K::Component, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {210, 200, 60, 120}},
        {"picture tinted, scaled down, padded, clipped", 1.2, 0, 0, 0.9, -7.5, -3.4, K::Component, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, true, false, true, {140, 20, 140, 90}},
        {"picture onto a8", 0.6, 0, 0, 0.62, -1.9, -2.6, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8, false, false, false, {200, 255, 255, 255}},
        // Washes: upright maps of rows of one colour, the source's edges inside the box.
        {"wash scaled up", 0.43, 0, 0, 0.37, -4.6, -3.1, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {255, 255, 255, 255}, true},
        {"wash flipped, fading", -0.52, 0, 0, 0.61, 47.3, -6.2, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {120, 255, 255, 255}, true},
        {"wash padded, clipped", 0.3, 0, 0, 0.45, 5.7, 2.2, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, true, false, true, {255, 255, 255, 255}, true},
        {"wash tinted", 0.55, 0, 0, 0.5, -6.0, -1.5, K::Component, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {200, 90, 255, 30}, true},
        {"wash of coverage added", 0.47, 0, 0, 0.41, -3.3, -2.8, K::Coverage, PIXMAN_a8, PIXMAN_a8r8g8b8, false, true, false, {255, 60, 200, 255}, true},
        {"wash onto a8", 0.49, 0, 0, 0.52, -2.1, -4.4, K::Coverage, PIXMAN_a8, PIXMAN_a8, false, false, false, {170, 170, 170, 170}, true},
        // Copies: the shadow's coverage scaled up, a part of a sheet turned, a picture
        // tinted in colour turned (the can's label), each into a cleared image.
        {"copy of coverage scaled up", 0.13, 0, 0, 0.12, 1.3, 0.7, K::Coverage, PIXMAN_a8, PIXMAN_a8, false, false, false, {255, 255, 255, 255}, false, true},
        {"copy of a part, turned", c30, -s30, s30, c30, -9.1, 14.3, K::Alpha, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, true, false, false, {255, 255, 255, 255}, false, true},
        {"copy tinted, turned", c30 * 0.7, s30 * 0.7, -s30 * 0.7, c30 * 0.7, 20.3, -5.2, K::Component, PIXMAN_a8r8g8b8, PIXMAN_a8r8g8b8, false, false, false, {230, 200, 120, 30}, false, true},
    };
    // clang-format on
    const RectInt box{3, 5, W - 9, H - 12};
    const std::vector<RectInt> region{{0, 0, W, 20}, {10, 20, 30, 25}, {50, 20, 46, 25}, {0, 45, W, H - 45}};
    for (const bool simd : {false, true})
        for (const Case& k : cases) {
            SetAffineBlitSimd(simd);
            SCOPED_TRACE(std::string(k.name) + (AffineBlitSimd() ? ", SIMD" : ", plain"));
            pixman_image_t* src = Source(k.src, 48, 40, k.washed);
            if (k.pad) pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
            // A tinted picture goes through a layer of the box, whose map starts at the box.
            const bool layer = k.kind == K::Component && !k.copy;
            const pixman_transform_t t = layer ? Transform(k.a, k.b, k.c, k.d, k.tx + k.a * box.x + k.c * box.y,
                                                           k.ty + k.b * box.x + k.d * box.y)
                                               : Transform(k.a, k.b, k.c, k.d, k.tx, k.ty);
            AffineBlitPaint paint;
            paint.kind = k.kind;
            paint.add = k.add;
            std::memcpy(paint.color, k.color, 4);

            pixman_image_t* ours = Backdrop(k.dst, k.copy);
            pixman_image_t* theirs = Backdrop(k.dst, k.copy);
            const AffineBlitSource from{src, k.pad, layer ? box.x : 0, layer ? box.y : 0, k.washed};
            ASSERT_TRUE(AffineBlit(ours, box, k.clipped ? &region : nullptr, from, t, paint));
            if (k.clipped) {
                std::vector<pixman_box32_t> boxes;
                for (const RectInt& r : region) boxes.push_back({r.x, r.y, r.XMax(), r.YMax()});
                pixman_region32_t clip;
                pixman_region32_init_rects(&clip, boxes.data(), int(boxes.size()));
                pixman_image_set_clip_region32(theirs, &clip);
                pixman_region32_fini(&clip);
            }
            pixman_image_set_transform(src, &t);
            ThroughPixman(theirs, box, src, paint, k.copy);

            const int bpp = k.dst == PIXMAN_a8 ? 1 : 4, stride = pixman_image_get_stride(ours);
            const uint8_t* a = reinterpret_cast<const uint8_t*>(pixman_image_get_data(ours));
            const uint8_t* b = reinterpret_cast<const uint8_t*>(pixman_image_get_data(theirs));
            int differ = 0, changed = 0;
            pixman_image_t* before = Backdrop(k.dst, k.copy);
            const uint8_t* c = reinterpret_cast<const uint8_t*>(pixman_image_get_data(before));
            for (int y = 0; y < H; ++y) {
                differ += std::memcmp(a + y * stride, b + y * stride, size_t(W) * size_t(bpp)) != 0;
                changed += std::memcmp(a + y * stride, c + y * stride, size_t(W) * size_t(bpp)) != 0;
            }
            EXPECT_EQ(differ, 0) << "rows that differ from pixman's";
            EXPECT_GT(changed, 10) << "the blit drew next to nothing";
            for (pixman_image_t* img : {src, ours, theirs, before}) pixman_image_unref(img);
        }
    SetAffineBlitSimd(true);
}
