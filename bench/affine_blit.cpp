// One transformed draw as the one-pass path makes it: the affine blit against pixman's
// general transform path on the same pixels, for a coverage texture (a blob, smoke) and a
// picture, scaled or turned, small or screen-sized; the blit through its plain loop and
// through its SIMD path. BM_ScreenDraw: the big draws of the slowest frames at a phone's
// full resolution (the stage card's shadow and picture growing, a copy of each, the
// success screen's turning shape), each against what pixman does for it.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/render/AffineBlit.h"

namespace {

using namespace engine::render;

pixman_image_t* Disc(int size, pixman_format_code_t format = PIXMAN_a8r8g8b8) {
    pixman_image_t* img = pixman_image_create_bits(format, size, size, nullptr, 0);
    uint8_t* base = reinterpret_cast<uint8_t*>(pixman_image_get_data(img));
    const int stride = pixman_image_get_stride(img);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            const uint32_t a = d >= 1 ? 0 : uint32_t(255 * std::min(1.0f, (1 - d) * 4));
            if (format == PIXMAN_a8)
                base[y * stride + x] = uint8_t(a);
            else
                reinterpret_cast<uint32_t*>(base + y * stride)[x] = a * 0x01010101u;
        }
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return img;
}

pixman_transform_t Map(double scale, double angle, double tx, double ty) {
    const double c = std::cos(angle) / scale, s = std::sin(angle) / scale;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(s);
    t.matrix[0][2] = pixman_double_to_fixed(tx);
    t.matrix[1][0] = pixman_double_to_fixed(-s);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[1][2] = pixman_double_to_fixed(ty);
    return t;
}

// Arguments: drawn size in pixels, turned (0/1), coverage (0/1), path (0 pixman, 1 the
// blit's plain loop, 2 the blit with SIMD).
void BM_TransformedDraw(benchmark::State& state) {
    const int size = int(state.range(0));
    const bool turned = state.range(1) != 0, coverage = state.range(2) != 0, ours = state.range(3) != 0;
    SetAffineBlitSimd(state.range(3) == 2);
    const int srcSize = 64;
    pixman_image_t* src = Disc(srcSize);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, size + 8, size + 8, nullptr, 0);
    const double scale = double(size) / srcSize;
    const pixman_transform_t t = turned ? Map(scale, 0.4, 4, -20) : Map(scale, 0, 0.3, 0.2);
    const RectInt box{0, 0, size + 8, size + 8};
    AffineBlitPaint paint;
    paint.kind = coverage ? AffineBlitPaint::Kind::Coverage : AffineBlitPaint::Kind::Alpha;
    paint.color[0] = 230, paint.color[1] = 200, paint.color[2] = 40, paint.color[3] = 90;
    pixman_color_t tint{200 * 257, 40 * 257, 90 * 257, 230 * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&tint);
    for (auto _ : state) {
        if (ours) {
            AffineBlit(dst, box, nullptr, {src, false}, t, paint);
        } else {
            pixman_image_set_transform(src, &t);
            if (coverage)
                pixman_image_composite32(PIXMAN_OP_OVER, solid, src, dst, 0, 0, 0, 0, 0, 0, box.width, box.height);
            else
                pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, box.width, box.height);
            pixman_image_set_transform(src, nullptr);
        }
        benchmark::ClobberMemory();
    }
    state.counters["px/s"] = benchmark::Counter(double(box.Area()) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    SetAffineBlitSimd(true);
}
BENCHMARK(BM_TransformedDraw)
    ->ArgsProduct({{96, 600}, {0, 1}, {0, 1}, {0, 1, 2}})
    ->ArgNames({"size", "turned", "coverage", "path"})
    ->Unit(benchmark::kMicrosecond);

// A soft-edged rounded rectangle of coverage (a8): the card's shadow.
pixman_image_t* Shadow(int w, int h) {
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0);
    uint8_t* px = reinterpret_cast<uint8_t*>(pixman_image_get_data(img));
    const int stride = pixman_image_get_stride(img);
    const float edge = 12;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::min({float(x) + 0.5f, float(w - x) - 0.5f, float(y) + 0.5f, float(h - y) - 0.5f});
            px[y * stride + x] = uint8_t(255 * std::clamp(d / edge, 0.0f, 1.0f));
        }
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return img;
}

// An opaque picture with every channel varying (premultiplied a8r8g8b8).
pixman_image_t* Picture(int w, int h) {
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    uint32_t* px = pixman_image_get_data(img);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[y * w + x] = 0xff000000u | uint32_t((x * 7) & 255) << 16 | uint32_t((y * 5) & 255) << 8 |
                            uint32_t((x + y) & 255);
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return img;
}

// Arguments: case, path (0 pixman, 1 the blit's plain loop, 2 the blit with SIMD).
// Cases: 0 the card's 128x166 shadow scaled to 1080x1600 onto the screen; 1 the card's
// 1071x1392 picture scaled to 1031x1340; 2 a 512 px picture scaled to 1080 px, tinted in
// colour (the success screen's); 3 the shadow's copy (a8, made with SRC into a cleared
// image; the blit draws over, which gives SRC's bytes there); 4 the card picture's copy;
// 5 a 256 px coverage shape scaled to 908 px and turned; 6 a 908 px coverage shape added
// to a mask's a8 coverage, scaled to 794 px; 7 a turned copy of a 256x384 picture (the
// can); 8 a turned copy of a 256 px coverage shape.
void BM_ScreenDraw(benchmark::State& state) {
    const int which = int(state.range(0));
    const int path = int(state.range(1));
    SetAffineBlitSimd(path == 2);
    const bool shadow = which == 0 || which == 3, copy = which == 3 || which == 4 || which >= 7;
    const bool turned = which == 5 || which >= 7;
    const bool mask = which == 6, card = which == 1 || which == 4;
    pixman_image_t* src = shadow       ? Shadow(128, 166)
                          : which == 7 ? Picture(256, 384)
                          : turned     ? Disc(256, PIXMAN_a8)
                          : mask       ? Disc(908, PIXMAN_a8)
                          : card       ? Picture(1071, 1392)
                                       : Picture(512, 512);
    int w = 1080, h = 1080;
    if (shadow) h = 1600;
    if (card) w = 1031, h = 1340;
    if (mask) w = h = 794;
    pixman_transform_t t;
    if (which >= 7) {
        t = Map(1.2, 0.78, -149, 190);
        w = h = 470;
    } else if (turned) {
        t = Map(908.0 / 256, 0.3, 40, -220);
        w = h = 1100;
    } else {
        t = Map(1, 0, 0.37, 0.21);
        t.matrix[0][0] = pixman_double_to_fixed(double(pixman_image_get_width(src)) / w);
        t.matrix[1][1] = pixman_double_to_fixed(double(pixman_image_get_height(src)) / h);
    }
    const pixman_format_code_t df = which == 3 || which == 8 || mask ? PIXMAN_a8 : PIXMAN_a8r8g8b8;
    pixman_image_t* dst = pixman_image_create_bits(df, w, h, nullptr, 0);
    const RectInt box{0, 0, w, h};
    AffineBlitPaint paint;
    paint.add = mask;
    paint.kind = which == 7                 ? AffineBlitPaint::Kind::Alpha
                 : shadow || turned || mask ? AffineBlitPaint::Kind::Coverage
                 : which == 2               ? AffineBlitPaint::Kind::Component
                                            : AffineBlitPaint::Kind::Alpha;
    if (copy) {
        std::fill(paint.color, paint.color + 4, uint8_t(255));
    } else {
        paint.color[0] = 230, paint.color[1] = 200, paint.color[2] = 40, paint.color[3] = 90;
        if (which == 1 || mask) std::fill(paint.color, paint.color + 4, uint8_t(255));
    }
    pixman_color_t tint{uint16_t(paint.color[1] * 257), uint16_t(paint.color[2] * 257), uint16_t(paint.color[3] * 257),
                        uint16_t(paint.color[0] * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&tint);
    pixman_image_t* layer = which == 2 ? pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0) : nullptr;
    if (layer) pixman_image_set_component_alpha(solid, 1);
    for (auto _ : state) {
        if (path != 0) {
            AffineBlit(dst, box, nullptr, {src, false}, t, paint);
        } else {
            pixman_image_set_transform(src, &t);
            if (copy)
                pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
            else if (shadow || turned || mask)
                pixman_image_composite32(mask ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, solid, src, dst, 0, 0, 0, 0, 0, 0, w,
                                         h);
            else if (layer) {
                pixman_image_composite32(PIXMAN_OP_SRC, src, solid, layer, 0, 0, 0, 0, 0, 0, w, h);
                pixman_image_composite32(PIXMAN_OP_OVER, layer, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
            } else
                pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
            pixman_image_set_transform(src, nullptr);
        }
        benchmark::ClobberMemory();
    }
    state.counters["s/px"] = benchmark::Counter(double(box.Area()) * double(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (layer) pixman_image_unref(layer);
    pixman_image_unref(solid);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    SetAffineBlitSimd(true);
}
BENCHMARK(BM_ScreenDraw)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2}})
    ->ArgNames({"case", "path"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
