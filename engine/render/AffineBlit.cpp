#include "engine/render/AffineBlit.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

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

#if AFFINE_BLIT_SSE2
// `n` (a multiple of four) pixels of the coverage paint onto a8r8g8b8, four at a time:
// the texels and weights are gathered as the plain loop finds them, the filter, the tint
// and the blend are done on all four at once with the plain loop's rounding.
void CoverageSpanSse2(uint32_t* d, int n, int64_t vx, int64_t vy, int32_t ux, int32_t uy, const Texels& src,
                      const AffineBlitPaint& paint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set_epi16(paint.color[0], paint.color[1], paint.color[2], paint.color[3], paint.color[0],
                                         paint.color[1], paint.color[2], paint.color[3]);
    alignas(16) int16_t top[8], bottom[8], wTop[8], wBottom[8];
    for (int i = 0; i < n; i += 4) {
        for (int k = 0; k < 4; ++k, vx += ux, vy += uy) {
            const int32_t fx = int32_t(uint32_t(vx) - 0x8000u), fy = int32_t(uint32_t(vy) - 0x8000u);
            const Weights w((fx >> 9) & 127, (fy >> 9) & 127);
            uint32_t tl, tr, bl, br;
            src.Quad(fx >> 16, fy >> 16, tl, tr, bl, br);
            top[2 * k] = int16_t(tl >> 24), top[2 * k + 1] = int16_t(tr >> 24);
            bottom[2 * k] = int16_t(bl >> 24), bottom[2 * k + 1] = int16_t(br >> 24);
            wTop[2 * k] = int16_t(w.tl), wTop[2 * k + 1] = int16_t(w.tr);
            wBottom[2 * k] = int16_t(w.bl), wBottom[2 * k + 1] = int16_t(w.br);
        }
        // Coverage of each pixel: the weighted texels summed in 32 bits, >> 14.
        const __m128i m32 = _mm_srli_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(top)),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(wTop))),
                          _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(bottom)),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(wBottom)))),
            14);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(m32, zero)) == 0xffff) continue;
        // Each pixel's coverage in its four channel lanes, two pixels a register.
        const __m128i m16 = _mm_packs_epi32(m32, m32);
        const __m128i pairs = _mm_unpacklo_epi16(m16, m16);
        const __m128i m01 = _mm_unpacklo_epi32(pairs, pairs), m23 = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i s01 = MulUn8x8(colour, m01), s23 = MulUn8x8(colour, m23);
        BlendFourSse2(d + i, s01, s23, paint.add);
    }
}

// One pixel of the picture paint onto a8r8g8b8: the filter as two passes (down in 16-bit
// lanes, then across with pmaddwd; the same sums as the plain loop's four products), the
// alpha and the blend on the channels at once.
[[gnu::always_inline]] inline void PicturePixelSse2(uint32_t& d, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                                                    int dx, int dy, uint32_t ca, bool add) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(tr), int(tl)), zero);
    const __m128i down = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(br), int(bl)), zero);
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(up, _mm_set1_epi16(int16_t(128 - dy))),
                                    _mm_mullo_epi16(down, _mm_set1_epi16(int16_t(dy))));
    const __m128i across = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
    const __m128i p32 = _mm_srli_epi32(
        _mm_madd_epi16(across, _mm_set1_epi32(int(uint32_t(dx) << 16 | uint32_t(128 - dx)))), 14);
    __m128i s16 = _mm_packs_epi32(p32, zero);
    if (ca != 255) s16 = MulUn8x8(s16, _mm_set1_epi16(int16_t(ca)));
    const __m128i dst = _mm_cvtsi32_si128(int(d));
    __m128i under = dst;
    if (!add) {
        const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(s16, 0xff));
        under = _mm_packus_epi16(MulUn8x8(_mm_unpacklo_epi8(dst, zero), ia), zero);
    }
    d = uint32_t(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_packus_epi16(s16, zero), under)));
}
#endif

template <AffineBlitPaint::Kind KIND, bool DST_A8>
void BlitRect(uint8_t* dbase, int dstride, const RectInt& r, const Texels& src, const pixman_transform& t,
              const AffineBlitPaint& paint) {
    const int32_t ux = t.matrix[0][0], uy = t.matrix[1][0];
    const bool add = paint.add;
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
        if constexpr (KIND == AffineBlitPaint::Kind::Coverage && !DST_A8) {
            if (useSimd) {
                const int n = (x1 - x0) & ~3;
                CoverageSpanSse2(reinterpret_cast<uint32_t*>(drow) + x0, n, vx, vy, ux, uy, src, paint);
                vx += int64_t(ux) * n, vy += int64_t(uy) * n;
                x0 += n;
            }
        }
#endif
        for (int x = x0; x < x1; ++x, vx += ux, vy += uy) {
            // pixman's fixed point is 32 bits: the sample point wraps as it would there.
            const int32_t fx = int32_t(uint32_t(vx) - 0x8000u), fy = int32_t(uint32_t(vy) - 0x8000u);
            const Weights w((fx >> 9) & 127, (fy >> 9) & 127);
            uint32_t tl, tr, bl, br;
            src.Quad(fx >> 16, fy >> 16, tl, tr, bl, br);
#if AFFINE_BLIT_SSE2
            if constexpr (KIND == AffineBlitPaint::Kind::Alpha && !DST_A8) {
                if (useSimd) {
                    if (tl | tr | bl | br)
                        PicturePixelSse2(reinterpret_cast<uint32_t*>(drow)[x], tl, tr, bl, br, (fx >> 9) & 127,
                                         (fy >> 9) & 127, paint.color[0], add);
                    continue;
                }
            }
#endif
            const uint32_t s = Shade<KIND>(tl, tr, bl, br, w, paint);
            if (!s) continue;
            if constexpr (DST_A8) {
                drow[x] = BlendAlpha(s >> 24, drow[x], add);
            } else {
                uint32_t& d = reinterpret_cast<uint32_t*>(drow)[x];
                d = Blend(s, d, add);
            }
        }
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
