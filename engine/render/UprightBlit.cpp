#include "engine/render/UprightBlit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace engine::render::blit {

namespace {

using Kind = AffineBlitPaint::Kind;

// What a draw works in, kept between draws (a draw a frame of a screen-wide sprite
// would otherwise allocate them every time).
struct Scratch {
    std::vector<int32_t> at;       // each destination column's left texel, from the first column spanned
    std::vector<int32_t> weights;  // its two texels' weights: right << 16 | left, as pmaddwd pairs them
    std::vector<int16_t> down;     // the row's two source rows blended, a lane or four a source column
    std::vector<uint8_t> clear;    // a transparent source row, for rows past the edge
};
thread_local Scratch scratch;

// The source columns a row of the draw spans, the texel pair of each destination column
// and its weights. Past the edge a column is clamped to where its pair no longer changes:
// padded, the pair of edge texels; otherwise the pair of transparent texels beyond it.
struct Columns {
    int x0 = 0, x1 = 0;        // the destination columns that can draw anything (relative to the rect)
    int first = 0, count = 0;  // source columns [first, first + count) the rows are blended for
};

Columns PlanColumns(const RectInt& r, const Texels& src, int64_t vx, int32_t ux, Scratch& s) {
    Columns c;
    const int n = r.width;
    s.at.resize(size_t(n));
    s.weights.resize(size_t(n));
    const int lo = src.pad ? -1 : -2, hi = src.pad ? src.width - 1 : src.width;
    for (int i = 0; i < n; ++i) {
        const int32_t f = SampleFixed(vx + int64_t(ux) * i);
        const int dx = SampleWeight(f);
        s.at[size_t(i)] = std::clamp(SampleTexel(f), lo, hi);
        s.weights[size_t(i)] = int32_t(uint32_t(dx) << 16 | uint32_t(128 - dx));
    }
    c.x0 = 0, c.x1 = n;
    if (!src.pad) {
        // Columns whose both texels lie past the edge draw nothing.
        auto outside = [&](int i) { return s.at[size_t(i)] == lo || s.at[size_t(i)] == hi; };
        while (c.x0 < c.x1 && outside(c.x0)) ++c.x0;
        while (c.x1 > c.x0 && outside(c.x1 - 1)) --c.x1;
    }
    if (c.x1 <= c.x0) return c;
    int first = INT_MAX, last = INT_MIN;
    for (int i = c.x0; i < c.x1; ++i) first = std::min(first, s.at[size_t(i)]), last = std::max(last, s.at[size_t(i)]);
    for (int i = c.x0; i < c.x1; ++i) s.at[size_t(i)] -= first;
    c.first = first;
    c.count = last - first + 2;
    return c;
}

// The texel of `row` at column c as the filter sees it (a8: the alpha byte's place).
inline uint32_t Texel(const uint8_t* row, int c, const Texels& src) {
    if (src.pad) {
        c = std::clamp(c, 0, src.width - 1);
    } else if (c < 0 || c >= src.width) {
        return 0;
    }
    return src.a8 ? uint32_t(row[c]) << 24 : reinterpret_cast<const uint32_t*>(row)[c];
}

// The down pass over source columns [c0, c1) of the two rows, into out[0..): one lane a
// column (the alpha: coverage) or four (b, g, r, a), each top * (128 - dy) + bottom * dy.
template <int LANES>
void Down(int16_t* out, const uint8_t* top, const uint8_t* bottom, int c0, int c1, int dy, const Texels& src,
          bool simd) {
    const int wt = 128 - dy, wb = dy;
    // The columns inside the source in SIMD; those past its edges and the odd ends plainly.
    const int in0 = std::clamp(c0, 0, src.width), in1 = std::clamp(c1, in0, src.width);
    auto plain = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const uint32_t a = Texel(top, k, src), b = Texel(bottom, k, src);
            int16_t* o = out + (k - c0) * LANES;
            if constexpr (LANES == 1) {
                o[0] = int16_t((a >> 24) * uint32_t(wt) + (b >> 24) * uint32_t(wb));
            } else {
                for (int l = 0; l < 4; ++l)
                    o[l] = int16_t(((a >> (8 * l)) & 0xff) * uint32_t(wt) + ((b >> (8 * l)) & 0xff) * uint32_t(wb));
            }
        }
    };
    plain(c0, std::min(c1, in0));
    int c = in0;
#if AFFINE_BLIT_SSE2
    if (simd && !(LANES == 4 && src.a8)) {
        const __m128i zero = _mm_setzero_si128(), mt = _mm_set1_epi16(int16_t(wt)), mb = _mm_set1_epi16(int16_t(wb));
        auto lerp = [&](__m128i a, __m128i b) { return _mm_add_epi16(_mm_mullo_epi16(a, mt), _mm_mullo_epi16(b, mb)); };
        if constexpr (LANES == 1) {
            if (src.a8) {
                for (; c + 8 <= in1; c += 8) {
                    const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c)),
                                                        zero);
                    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + c)),
                                                        zero);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (c - c0)), lerp(a, b));
                }
            } else {
                auto alphas = [](const uint8_t* row) {
                    const __m128i* p = reinterpret_cast<const __m128i*>(row);
                    return _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(p), 24),
                                           _mm_srli_epi32(_mm_loadu_si128(p + 1), 24));
                };
                for (; c + 8 <= in1; c += 8)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (c - c0)),
                                     lerp(alphas(top + 4 * c), alphas(bottom + 4 * c)));
            }
        } else {
            for (; c + 4 <= in1; c += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * c));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * c));
                __m128i* o = reinterpret_cast<__m128i*>(out + (c - c0) * 4);
                _mm_storeu_si128(o, lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
                _mm_storeu_si128(o + 1, lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
            }
        }
    }
#else
    (void)simd;
#endif
    plain(c, in1);
    plain(std::max(in1, c0), c1);
}

// The across pass: one pixel's filtered value from its column pair in the down pass.
inline uint32_t AcrossAlpha(const int16_t* down, int at, int32_t w) {
    return (uint32_t(down[at]) * uint32_t(w & 0xffff) + uint32_t(down[at + 1]) * uint32_t(w >> 16)) >> 14;
}
inline uint32_t AcrossPixel(const int16_t* down, int at, int32_t w) {
    const int16_t* l = down + 4 * at;
    uint32_t p = 0;
    for (int k = 0; k < 4; ++k)
        p |= ((uint32_t(l[k]) * uint32_t(w & 0xffff) + uint32_t(l[k + 4]) * uint32_t(w >> 16)) >> 14) << (8 * k);
    return p;
}

#if AFFINE_BLIT_SSE2
// Four pixels' coverage (32-bit lanes) from their column pairs.
inline __m128i AcrossAlphaSse2(const int16_t* down, const int32_t* at, const int32_t* weights) {
    auto pair = [&](int k) {
        int32_t v;
        std::memcpy(&v, down + at[k], 4);
        return v;
    };
    const __m128i pairs = _mm_set_epi32(pair(3), pair(2), pair(1), pair(0));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))), 14);
}

// Two pixels (16-bit lanes b, g, r, a of the first, then of the second) from their pairs.
inline __m128i AcrossPixelsSse2(const int16_t* down, const int32_t* at, const int32_t* weights) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + 4 * at[0]));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + 4 * at[1]));
    const __m128i left = _mm_unpacklo_epi64(a, b), right = _mm_unpackhi_epi64(a, b);
    const __m128i pa = _mm_madd_epi16(_mm_unpacklo_epi16(left, right), _mm_set1_epi32(weights[0]));
    const __m128i pb = _mm_madd_epi16(_mm_unpackhi_epi16(left, right), _mm_set1_epi32(weights[1]));
    return _mm_packs_epi32(_mm_srli_epi32(pa, 14), _mm_srli_epi32(pb, 14));
}
#endif

// One destination row: the across pass and the paint over destination columns
// [x0, x1) (relative to the rect, whose left edge is at `d`).
template <Kind KIND, bool DST_A8>
void Across(uint8_t* drow, const int16_t* down, const Scratch& s, int x0, int x1, const AffineBlitPaint& paint,
            bool simd) {
    const bool add = paint.add;
    const uint32_t ca = paint.color[0];
    const uint32_t colour = ca << 24 | uint32_t(paint.color[1]) << 16 | uint32_t(paint.color[2]) << 8 | paint.color[3];
    const int32_t* at = s.at.data();
    const int32_t* weights = s.weights.data();
    int x = x0;
#if AFFINE_BLIT_SSE2
    if (simd) {
        if constexpr (KIND == Kind::Coverage && DST_A8) {
            const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), alpha = _mm_set1_epi16(int16_t(ca));
            for (; x + 8 <= x1; x += 8) {
                const __m128i m = _mm_packs_epi32(AcrossAlphaSse2(down, at + x, weights + x),
                                                  AcrossAlphaSse2(down, at + x + 4, weights + x + 4));
                const __m128i sa = MulUn8x8(m, alpha);
                __m128i* p = reinterpret_cast<__m128i*>(drow + x);
                const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(p), zero);
                const __m128i under = add ? d : MulUn8x8(d, _mm_sub_epi16(full, sa));
                _mm_storel_epi64(p, _mm_packus_epi16(_mm_add_epi16(sa, under), zero));
            }
        } else if constexpr (KIND == Kind::Coverage) {
            const __m128i colour16 = _mm_set_epi16(paint.color[0], paint.color[1], paint.color[2], paint.color[3],
                                                   paint.color[0], paint.color[1], paint.color[2], paint.color[3]);
            for (; x + 4 <= x1; x += 4) {
                const __m128i m32 = AcrossAlphaSse2(down, at + x, weights + x);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(m32, _mm_setzero_si128())) == 0xffff) continue;
                // Each pixel's coverage in its four channel lanes, two pixels a register.
                const __m128i m16 = _mm_packs_epi32(m32, m32);
                const __m128i pairs = _mm_unpacklo_epi16(m16, m16);
                const __m128i s01 = MulUn8x8(colour16, _mm_unpacklo_epi32(pairs, pairs));
                const __m128i s23 = MulUn8x8(colour16, _mm_unpackhi_epi32(pairs, pairs));
                BlendFourSse2(reinterpret_cast<uint32_t*>(drow) + x, s01, s23, add);
            }
        } else if constexpr (!DST_A8) {
            const __m128i tint = KIND == Kind::Alpha
                                     ? _mm_set1_epi16(int16_t(ca))
                                     : _mm_set_epi16(paint.color[0], paint.color[1], paint.color[2], paint.color[3],
                                                     paint.color[0], paint.color[1], paint.color[2], paint.color[3]);
            const bool tinted = KIND == Kind::Component || ca != 255;
            for (; x + 4 <= x1; x += 4) {
                __m128i s01 = AcrossPixelsSse2(down, at + x, weights + x);
                __m128i s23 = AcrossPixelsSse2(down, at + x + 2, weights + x + 2);
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(s01, s23), _mm_setzero_si128())) == 0xffff) continue;
                if (tinted) s01 = MulUn8x8(s01, tint), s23 = MulUn8x8(s23, tint);
                uint32_t* d = reinterpret_cast<uint32_t*>(drow) + x;
                // Four opaque pixels over anything are themselves (most of a picture).
                const __m128i s8 = _mm_packus_epi16(s01, s23);
                if (!add && (_mm_movemask_epi8(_mm_cmpeq_epi8(s8, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s8);
                    continue;
                }
                BlendFourSse2(d, s01, s23, add);
            }
        }
    }
#else
    (void)simd;
#endif
    for (; x < x1; ++x) {
        uint32_t sp;
        if constexpr (KIND == Kind::Coverage) {
            const uint32_t m = AcrossAlpha(down, at[x], weights[x]);
            sp = m ? MulUn8x4(colour, m) : 0;
        } else {
            const uint32_t p = AcrossPixel(down, at[x], weights[x]);
            sp = KIND == Kind::Alpha ? (ca == 255 ? p : MulUn8x4(p, ca)) : MulComponents(p, paint.color);
        }
        if (!sp) continue;
        if constexpr (DST_A8) {
            drow[x] = BlendAlpha(sp >> 24, drow[x], add);
        } else {
            uint32_t& d = reinterpret_cast<uint32_t*>(drow)[x];
            d = Blend(sp, d, add);
        }
    }
}

template <Kind KIND, bool DST_A8>
void Draw(uint8_t* dbase, int dstride, const RectInt& r, const Texels& src, const pixman_transform& t,
          const AffineBlitPaint& paint, bool simd) {
    constexpr int LANES = KIND == Kind::Coverage ? 1 : 4;
    Scratch& s = scratch;
    int64_t vx, vy;
    MapCentre(t, r.x - src.originX, r.y - src.originY, vx, vy);
    const Columns c = PlanColumns(r, src, vx, t.matrix[0][0], s);
    if (c.x1 <= c.x0) return;
    s.down.resize(size_t(c.count) * LANES);
    if (s.clear.size() < size_t(src.width) * 4) s.clear.assign(size_t(src.width) * 4, 0);
    const int32_t uy = t.matrix[1][1];
    for (int y = r.y; y < r.YMax(); ++y) {
        const int32_t f = SampleFixed(vy + int64_t(uy) * (y - r.y));
        int top = SampleTexel(f), bottom = top + 1;
        if (src.pad) {
            top = std::clamp(top, 0, src.height - 1), bottom = std::clamp(bottom, 0, src.height - 1);
        } else if (bottom < 0 || top >= src.height) {
            continue;  // both rows past the edge: transparent
        }
        auto row = [&](int k) {
            return k < 0 || k >= src.height ? s.clear.data() : src.base + size_t(k) * size_t(src.stride);
        };
        Down<LANES>(s.down.data(), row(top), row(bottom), c.first, c.first + c.count, SampleWeight(f), src, simd);
        uint8_t* drow = dbase + size_t(y) * size_t(dstride) + size_t(r.x) * (DST_A8 ? 1 : 4);
        Across<KIND, DST_A8>(drow, s.down.data(), s, c.x0, c.x1, paint, simd);
    }
}

template <Kind KIND>
void DrawKind(uint8_t* dbase, int dstride, bool dstA8, const RectInt& r, const Texels& src, const pixman_transform& t,
              const AffineBlitPaint& paint, bool simd) {
    if (dstA8)
        Draw<KIND, true>(dbase, dstride, r, src, t, paint, simd);
    else
        Draw<KIND, false>(dbase, dstride, r, src, t, paint, simd);
}

}  // namespace

void UprightBlit(uint8_t* dbase, int dstride, bool dstA8, const RectInt& r, const Texels& src,
                 const pixman_transform& t, const AffineBlitPaint& paint, bool simd) {
    switch (paint.kind) {
        case Kind::Coverage: DrawKind<Kind::Coverage>(dbase, dstride, dstA8, r, src, t, paint, simd); break;
        case Kind::Alpha: DrawKind<Kind::Alpha>(dbase, dstride, dstA8, r, src, t, paint, simd); break;
        case Kind::Component: DrawKind<Kind::Component>(dbase, dstride, dstA8, r, src, t, paint, simd); break;
    }
}

}  // namespace engine::render::blit
