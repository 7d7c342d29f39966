// One transformed draw as the one-pass path makes it: the affine blit against pixman's
// general transform path on the same pixels, for a coverage texture (a blob, smoke) and a
// picture, scaled or turned, small or screen-sized; the blit through its plain loop and
// through its SIMD path (coverage draws).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>

#include "engine/render/AffineBlit.h"

namespace {

using namespace engine::render;

pixman_image_t* Disc(int size) {
    pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, nullptr, 0);
    uint32_t* px = pixman_image_get_data(img);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            const uint32_t a = d >= 1 ? 0 : uint32_t(255 * std::min(1.0f, (1 - d) * 4));
            px[y * size + x] = a * 0x01010101u;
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

}  // namespace

BENCHMARK_MAIN();
