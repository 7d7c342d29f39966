#include "engine/render/AffineBlit.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/BlitPixels.h"
#include "engine/render/UprightBlit.h"

namespace engine::render {

namespace {

using namespace blit;

#if AFFINE_BLIT_SSE2
bool useSimd = true;
#else
bool useSimd = false;
#endif

// Bilinear weights of 7 bits each way (pixman's): they sum to 1 << 14.
struct Weights {
    uint32_t tl, tr, bl, br;
    Weights(int dx, int dy)
        : tl(uint32_t((128 - dx) * (128 - dy))),
          tr(uint32_t(dx * (128 - dy))),
          bl(uint32_t((128 - dx) * dy)),
          br(uint32_t(dx * dy)) {}
};

inline uint32_t LerpAlpha(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, const Weights& w) {
    return ((tl >> 24) * w.tl + (tr >> 24) * w.tr + (bl >> 24) * w.bl + (br >> 24) * w.br) >> 14;
}

// Every channel, truncated as pixman truncates: two channels per 64-bit word, 32 bits
// apart, so that no sum spills into its neighbour.
inline uint32_t LerpPixel(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, const Weights& w) {
    auto lo = [](uint32_t c) { return uint64_t(c & 0xff) | (uint64_t(c & 0xff0000) << 16); };
    auto hi = [](uint32_t c) { return uint64_t((c >> 8) & 0xff) | (uint64_t(c & 0xff000000) << 8); };
    const uint64_t l = lo(tl) * w.tl + lo(tr) * w.tr + lo(bl) * w.bl + lo(br) * w.br;
    const uint64_t h = hi(tl) * w.tl + hi(tr) * w.tr + hi(bl) * w.bl + hi(br) * w.br;
    const uint32_t b = uint32_t(l >> 14) & 0xff, r = uint32_t(l >> 46) & 0xff;
    const uint32_t g = uint32_t(h >> 14) & 0xff, a = uint32_t(h >> 46) & 0xff;
    return a << 24 | r << 16 | g << 8 | b;
}

// Cuts [x0, x1) to the pixels k whose sample v + (k - base) * step lies in (lo, hi),
// with a pixel of slack at each end for the rounding of the steps.
inline void Reach(int64_t v, int64_t step, int64_t lo, int64_t hi, int base, int& x0, int& x1) {
    if (x1 <= x0) return;
    if (step == 0) {
        if (v <= lo || v >= hi) x1 = x0;
        return;
    }
    // k - base in ((lo - v) / step, (hi - v) / step), bounds swapped for a negative step.
    double a = double(lo - v) / double(step), b = double(hi - v) / double(step);
    if (a > b) std::swap(a, b);
    const double from = double(x0 - base), to = double(x1 - base);
    x0 = base + int(std::clamp(std::floor(a), from, to));
    x1 = base + int(std::clamp(std::ceil(b) + 1, from, to));
}

// The premultiplied pixel the four texels around a sample give under `paint` (0: none).
template <AffineBlitPaint::Kind KIND>
[[gnu::always_inline]] inline uint32_t Shade(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, const Weights& w,
                                             const AffineBlitPaint& paint) {
    using Kind = AffineBlitPaint::Kind;
    const uint32_t ca = paint.color[0];
    if constexpr (KIND == Kind::Coverage) {
        const uint32_t cr = paint.color[1], cg = paint.color[2], cb = paint.color[3];
        const uint32_t m = LerpAlpha(tl, tr, bl, br, w);
        return m ? MulUn8x4(ca << 24 | cr << 16 | cg << 8 | cb, m) : 0;
    } else {
        if (!(tl | tr | bl | br)) return 0;
        const uint32_t p = LerpPixel(tl, tr, bl, br, w);
        if (KIND == Kind::Alpha) return ca == 255 ? p : MulUn8x4(p, ca);
        return MulComponents(p, paint.color);
    }
}

// One pixel of the plain loop: sampled, shaded and blended.
template <AffineBlitPaint::Kind KIND, bool DST_A8>
[[gnu::always_inline]] inline void PlainPixel(uint8_t* drow, int x, int64_t vx, int64_t vy, const Texels& src,
                                              const AffineBlitPaint& paint) {
    const int32_t fx = SampleFixed(vx), fy = SampleFixed(vy);
    const Weights w(SampleWeight(fx), SampleWeight(fy));
    uint32_t tl, tr, bl, br;
    src.Quad(SampleTexel(fx), SampleTexel(fy), tl, tr, bl, br);
    const uint32_t s = Shade<KIND>(tl, tr, bl, br, w, paint);
    if (!s) return;
    if constexpr (DST_A8) {
        drow[x] = BlendAlpha(s >> 24, drow[x], paint.add);
    } else {
        uint32_t& d = reinterpret_cast<uint32_t*>(drow)[x];
        d = Blend(s, d, paint.add);
    }
}

#if AFFINE_BLIT_SSE2
// `n` (a multiple of four) pixels of a turned map from x0 on, four at a time: the sample
// points and the filter's weights of all four at once (pixman's 32-bit fixed point wraps
// as 32-bit lanes do), the texels read in pairs (each row's two are side by side), the
// filter, the tint and the blend on all four with the plain loop's rounding. Four whose
// texels are not all inside the source (its edges) go through the plain loop.
template <AffineBlitPaint::Kind KIND, bool DST_A8>
void TurnedSpanSse2(uint8_t* drow, int x0, int n, int64_t vx, int64_t vy, int32_t ux, int32_t uy, const Texels& src,
                    const AffineBlitPaint& paint) {
    using Kind = AffineBlitPaint::Kind;
    const __m128i zero = _mm_setzero_si128(), low7 = _mm_set1_epi32(127), whole = _mm_set1_epi32(128);
    const __m128i colour = _mm_set_epi16(paint.color[0], paint.color[1], paint.color[2], paint.color[3], paint.color[0],
                                         paint.color[1], paint.color[2], paint.color[3]);
    const __m128i tint = KIND == Kind::Alpha ? _mm_set1_epi16(int16_t(paint.color[0])) : colour;
    const bool tinted = KIND == Kind::Component || paint.color[0] != 255;
    const bool add = paint.add;
    // The four sample points less pixman's half texel, in 32-bit lanes.
    __m128i fxs = _mm_sub_epi32(_mm_set_epi32(int(uint32_t(vx + 3 * int64_t(ux))), int(uint32_t(vx + 2 * int64_t(ux))),
                                              int(uint32_t(vx + ux)), int(uint32_t(vx))),
                                _mm_set1_epi32(0x8000));
    __m128i fys = _mm_sub_epi32(_mm_set_epi32(int(uint32_t(vy + 3 * int64_t(uy))), int(uint32_t(vy + 2 * int64_t(uy))),
                                              int(uint32_t(vy + uy)), int(uint32_t(vy))),
                                _mm_set1_epi32(0x8000));
    const __m128i stepX = _mm_set1_epi32(int(uint32_t(ux) * 4u)), stepY = _mm_set1_epi32(int(uint32_t(uy) * 4u));
    const size_t bytes = src.a8 ? 1 : 4;
    for (int i = 0; i < n; i += 4, vx += 4 * int64_t(ux), vy += 4 * int64_t(uy)) {
        alignas(16) int32_t fx[4], fy[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(fx), fxs);
        _mm_store_si128(reinterpret_cast<__m128i*>(fy), fys);
        const __m128i dx = _mm_and_si128(_mm_srli_epi32(fxs, 9), low7),
                      dy = _mm_and_si128(_mm_srli_epi32(fys, 9), low7);
        fxs = _mm_add_epi32(fxs, stepX), fys = _mm_add_epi32(fys, stepY);
        bool inside = true;
        for (int k = 0; k < 4; ++k)
            inside &= uint32_t(fx[k] >> 16) < uint32_t(src.width - 1) &&
                      uint32_t(fy[k] >> 16) < uint32_t(src.height - 1);
        const int x = x0 + i;
        if (!inside) {
            for (int k = 0; k < 4; ++k)
                PlainPixel<KIND, DST_A8>(drow, x + k, vx + k * int64_t(ux), vy + k * int64_t(uy), src, paint);
            continue;
        }
        auto at = [&](int k) {
            return src.base + size_t(fy[k] >> 16) * size_t(src.stride) + size_t(fx[k] >> 16) * bytes;
        };
        __m128i s01, s23;
        if constexpr (KIND == Kind::Coverage) {
            // Each pixel's two texel pairs as 16-bit lanes, and its four weights.
            uint32_t top[4], bottom[4];
            for (int k = 0; k < 4; ++k) {
                const uint8_t* p = at(k);
                if (src.a8) {
                    top[k] = uint32_t(p[0]) | uint32_t(p[1]) << 16;
                    bottom[k] = uint32_t(p[src.stride]) | uint32_t(p[src.stride + 1]) << 16;
                } else {
                    top[k] = uint32_t(p[3]) | uint32_t(p[7]) << 16;
                    bottom[k] = uint32_t(p[src.stride + 3]) | uint32_t(p[src.stride + 7]) << 16;
                }
            }
            const __m128i idx = _mm_sub_epi32(whole, dx), idy = _mm_sub_epi32(whole, dy);
            const __m128i wTop = _mm_or_si128(_mm_mullo_epi16(idx, idy), _mm_slli_epi32(_mm_mullo_epi16(dx, idy), 16));
            const __m128i wBottom = _mm_or_si128(_mm_mullo_epi16(idx, dy), _mm_slli_epi32(_mm_mullo_epi16(dx, dy), 16));
            const __m128i m32 = _mm_srli_epi32(
                _mm_add_epi32(
                    _mm_madd_epi16(_mm_set_epi32(int(top[3]), int(top[2]), int(top[1]), int(top[0])), wTop),
                    _mm_madd_epi16(_mm_set_epi32(int(bottom[3]), int(bottom[2]), int(bottom[1]), int(bottom[0])),
                                   wBottom)),
                14);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(m32, zero)) == 0xffff) continue;
            const __m128i m16 = _mm_packs_epi32(m32, m32);
            if constexpr (DST_A8) {
                // Four coverage bytes over (or added to) four.
                const __m128i sa = MulUn8x8(m16, _mm_set1_epi16(int16_t(paint.color[0])));
                int32_t d4;
                std::memcpy(&d4, drow + x, 4);
                const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(d4), zero);
                const __m128i under = add ? d : MulUn8x8(d, _mm_sub_epi16(_mm_set1_epi16(255), sa));
                d4 = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(sa, under), zero));
                std::memcpy(drow + x, &d4, 4);
                continue;
            } else {
                // Each pixel's coverage in its four channel lanes, two pixels a register.
                const __m128i pairs = _mm_unpacklo_epi16(m16, m16);
                s01 = MulUn8x8(colour, _mm_unpacklo_epi32(pairs, pairs));
                s23 = MulUn8x8(colour, _mm_unpackhi_epi32(pairs, pairs));
            }
        } else {
            // A pixel's filter: down in 16-bit lanes (its two texels of each row side by
            // side), then across with pmaddwd: the plain loop's sums.
            alignas(16) int32_t wx[4], wy[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(wx),
                            _mm_or_si128(_mm_slli_epi32(dx, 16), _mm_sub_epi32(whole, dx)));
            _mm_store_si128(reinterpret_cast<__m128i*>(wy), dy);
            auto pixel = [&](int k) {
                const uint8_t* p = at(k);
                const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
                const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + src.stride)),
                                                    zero);
                const __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(int16_t(128 - wy[k]))),
                                                _mm_mullo_epi16(b, _mm_set1_epi16(int16_t(wy[k]))));
                return _mm_srli_epi32(
                    _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_srli_si128(v, 8)), _mm_set1_epi32(wx[k])), 14);
            };
            s01 = _mm_packs_epi32(pixel(0), pixel(1));
            s23 = _mm_packs_epi32(pixel(2), pixel(3));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(s01, s23), zero)) == 0xffff) continue;
            if (tinted) s01 = MulUn8x8(s01, tint), s23 = MulUn8x8(s23, tint);
        }
        if constexpr (!DST_A8) BlendFourSse2(reinterpret_cast<uint32_t*>(drow) + x, s01, s23, add);
    }
}
#endif

template <AffineBlitPaint::Kind KIND, bool DST_A8>
void BlitRect(uint8_t* dbase, int dstride, const RectInt& r, const Texels& src, const pixman_transform& t,
              const AffineBlitPaint& paint) {
    const int32_t ux = t.matrix[0][0], uy = t.matrix[1][0];
    for (int y = r.y; y < r.YMax(); ++y) {
        int64_t vx, vy;
        MapCentre(t, r.x - src.originX, y - src.originY, vx, vy);
        int x0 = r.x, x1 = r.XMax();
        // Without padding only samples whose texels reach into the source draw anything:
        // the row is cut to them (a turned sprite's box is mostly outside it).
        if (!src.pad) {
            Reach(vx - 0x8000, ux, -0x10000, int64_t(src.width) << 16, r.x, x0, x1);
            Reach(vy - 0x8000, uy, -0x10000, int64_t(src.height) << 16, r.x, x0, x1);
            if (x1 <= x0) continue;
            vx += int64_t(ux) * (x0 - r.x), vy += int64_t(uy) * (x0 - r.x);
        }
        uint8_t* drow = dbase + size_t(y) * size_t(dstride);
#if AFFINE_BLIT_SSE2
        // Pictures onto a8 (a mask's) stay with the plain loop.
        if constexpr (KIND == AffineBlitPaint::Kind::Coverage || !DST_A8) {
            if (useSimd) {
                const int n = (x1 - x0) & ~3;
                TurnedSpanSse2<KIND, DST_A8>(drow, x0, n, vx, vy, ux, uy, src, paint);
                vx += int64_t(ux) * n, vy += int64_t(uy) * n;
                x0 += n;
            }
        }
#endif
        for (int x = x0; x < x1; ++x, vx += ux, vy += uy) PlainPixel<KIND, DST_A8>(drow, x, vx, vy, src, paint);
    }
}

// An upright map of a source whose rows are each one colour: wherever a pixel's two texel
// columns lie inside the source, the filter's horizontal weights sum to one whole and the
// pixel is the vertical blend of its two rows, the same bytes for the whole row. Such a
// span is shaded once and filled; the columns at the source's edges (where a texel past
// it is transparent) go through the per-pixel loop. False when the inside columns are
// not one span (a map whose sample points wrap): the caller then draws pixel by pixel.
template <AffineBlitPaint::Kind KIND, bool DST_A8>
bool BlitRows(uint8_t* dbase, int dstride, const RectInt& r, const Texels& src, const pixman_transform& t,
              const AffineBlitPaint& paint) {
    const int32_t ux = t.matrix[0][0];
    int64_t vx, vy;
    MapCentre(t, r.x - src.originX, r.y - src.originY, vx, vy);
    int in0 = r.x, in1 = r.XMax();
    if (!src.pad) {
        int count = 0;
        in0 = r.XMax(), in1 = r.x;
        for (int x = r.x; x < r.XMax(); ++x, vx += ux) {
            const int tx = int32_t(uint32_t(vx) - 0x8000u) >> 16;
            if (tx < 0 || tx + 1 >= src.width) continue;
            in0 = std::min(in0, x), in1 = x + 1, ++count;
        }
        if (count == 0) in0 = in1 = r.x;
        if (count != in1 - in0) return false;
    }
    if (in0 > r.x) BlitRect<KIND, DST_A8>(dbase, dstride, {r.x, r.y, in0 - r.x, r.height}, src, t, paint);
    if (in1 < r.XMax()) BlitRect<KIND, DST_A8>(dbase, dstride, {in1, r.y, r.XMax() - in1, r.height}, src, t, paint);
    if (in1 <= in0) return true;
    const bool add = paint.add;
    for (int y = r.y; y < r.YMax(); ++y) {
        MapCentre(t, in0 - src.originX, y - src.originY, vx, vy);
        const int32_t fy = int32_t(uint32_t(vy) - 0x8000u);
        const uint32_t top = src.At(0, fy >> 16), bottom = src.At(0, (fy >> 16) + 1);
        const uint32_t s = Shade<KIND>(top, top, bottom, bottom, Weights(0, (fy >> 9) & 127), paint);
        if (!s) continue;
        uint8_t* drow = dbase + size_t(y) * size_t(dstride);
        if constexpr (DST_A8) {
            for (int x = in0; x < in1; ++x) drow[x] = BlendAlpha(s >> 24, drow[x], add);
        } else {
            uint32_t* d = reinterpret_cast<uint32_t*>(drow);
            if (!add && (s >> 24) == 255) {
                std::fill(d + in0, d + in1, s);
                continue;
            }
            int x = in0;
#if AFFINE_BLIT_SSE2
            // A see-through wash (a screen's fade) blends every pixel: four at a time.
            if (useSimd) {
                const __m128i s16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(s)), _mm_setzero_si128());
                for (; x + 4 <= in1; x += 4) BlendFourSse2(d + x, s16, s16, add);
            }
#endif
            for (; x < in1; ++x) d[x] = Blend(s, d[x], add);
        }
    }
    return true;
}

template <AffineBlitPaint::Kind KIND>
void BlitKind(bool dstA8, bool rows, uint8_t* dbase, int dstride, const RectInt& r, const Texels& src,
              const pixman_transform& t, const AffineBlitPaint& paint) {
    if (rows && (dstA8 ? BlitRows<KIND, true>(dbase, dstride, r, src, t, paint)
                       : BlitRows<KIND, false>(dbase, dstride, r, src, t, paint)))
        return;
    if (t.matrix[0][1] == 0 && t.matrix[1][0] == 0) {
        UprightBlit(dbase, dstride, dstA8, r, src, t, paint, useSimd);
    } else if (dstA8) {
        BlitRect<KIND, true>(dbase, dstride, r, src, t, paint);
    } else {
        BlitRect<KIND, false>(dbase, dstride, r, src, t, paint);
    }
}

}  // namespace

bool AffineBlitSimd() { return useSimd; }

void SetAffineBlitSimd(bool on) {
#if AFFINE_BLIT_SSE2
    useSimd = on;
#else
    (void)on;
#endif
}

bool AffineBlit(pixman_image_t* dst, const RectInt& box, const std::vector<RectInt>* clips,
                const AffineBlitSource& source, const pixman_transform& toSource, const AffineBlitPaint& paint) {
    const pixman_format_code_t df = pixman_image_get_format(dst), sf = pixman_image_get_format(source.image);
    if ((df != PIXMAN_a8r8g8b8 && df != PIXMAN_a8) || (sf != PIXMAN_a8r8g8b8 && sf != PIXMAN_a8)) return false;
    // A projective map is not an affine one.
    if (toSource.matrix[2][0] != 0 || toSource.matrix[2][1] != 0 || toSource.matrix[2][2] != pixman_fixed_1)
        return false;
    const Texels src{reinterpret_cast<const uint8_t*>(pixman_image_get_data(source.image)),
                     pixman_image_get_stride(source.image),
                     pixman_image_get_width(source.image),
                     pixman_image_get_height(source.image),
                     sf == PIXMAN_a8,
                     source.pad,
                     source.originX,
                     source.originY};
    if (src.width <= 0 || src.height <= 0 || !src.base) return true;
    uint8_t* dbase = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    const int dstride = pixman_image_get_stride(dst);
    const RectInt bounds = RectInt{0, 0, pixman_image_get_width(dst), pixman_image_get_height(dst)}.Intersect(box);
    auto draw = [&](const RectInt& r) {
        if (r.Empty()) return;
        const bool a8 = df == PIXMAN_a8;
        // Rows of one colour under an upright map: a span a row.
        const bool rows = source.rowsUniform && toSource.matrix[0][1] == 0 && toSource.matrix[1][0] == 0;
        switch (paint.kind) {
            case AffineBlitPaint::Kind::Coverage:
                BlitKind<AffineBlitPaint::Kind::Coverage>(a8, rows, dbase, dstride, r, src, toSource, paint);
                break;
            case AffineBlitPaint::Kind::Alpha:
                BlitKind<AffineBlitPaint::Kind::Alpha>(a8, rows, dbase, dstride, r, src, toSource, paint);
                break;
            case AffineBlitPaint::Kind::Component:
                BlitKind<AffineBlitPaint::Kind::Component>(a8, rows, dbase, dstride, r, src, toSource, paint);
                break;
        }
    };
    if (!clips) {
        draw(bounds);
    } else {
        for (const RectInt& c : *clips) draw(c.Intersect(bounds));
    }
    return true;
}

}  // namespace engine::render
