#pragma once
// The pixel arithmetic the affine blit's paths share (AffineBlit.cpp for any map,
// UprightBlit.cpp for scale and translation): pixman's rounding for every multiply and
// blend, pixman's mapping of a pixel's centre, and the source's texels with their edge.
// Internal to those two files.
#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// SSE2 (x86, and WebAssembly through emscripten's headers with -msimd128 -msse2).
#if defined(__SSE2__)
#include <emmintrin.h>
#define AFFINE_BLIT_SSE2 1
#endif

namespace engine::render::blit {

// a * b / 255 rounded as pixman's combiners round it.
inline uint32_t MulUn8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t Saturate(uint32_t v) { return v > 255 ? 255 : v; }

// Every channel of x times a / 255, two channels per multiply (pixman's UN8x4_MUL_UN8,
// the same rounding as MulUn8).
inline uint32_t MulUn8x4(uint32_t x, uint32_t a) {
    uint32_t lo = (x & 0x00ff00ff) * a + 0x00800080;
    lo = ((lo + ((lo >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
    uint32_t hi = ((x >> 8) & 0x00ff00ff) * a + 0x00800080;
    hi = (hi + ((hi >> 8) & 0x00ff00ff)) & 0xff00ff00;
    return lo | hi;
}

// Per channel x + y, each clamped to 255 (pixman's UN8x4_ADD_UN8x4).
inline uint32_t AddUn8x4(uint32_t x, uint32_t y) {
    auto add = [](uint32_t a, uint32_t b) {
        uint32_t t = a + b;
        t |= 0x01000100 - ((t >> 8) & 0x00ff00ff);
        return t & 0x00ff00ff;
    };
    return add(x & 0x00ff00ff, y & 0x00ff00ff) | add((x >> 8) & 0x00ff00ff, (y >> 8) & 0x00ff00ff) << 8;
}

// s (premultiplied) over or added to d.
inline uint32_t Blend(uint32_t s, uint32_t d, bool add) {
    const uint32_t sa = s >> 24;
    if (add) return AddUn8x4(s, d);
    if (sa == 255) return s;
    return AddUn8x4(s, MulUn8x4(d, 255 - sa));
}

inline uint8_t BlendAlpha(uint32_t sa, uint32_t da, bool add) {
    return uint8_t(Saturate(add ? sa + da : sa + MulUn8(da, 255 - sa)));
}

// Each channel of a picture texel times the channel of (a, r, g, b) (a tint, channel by
// channel, as pixman's component-alpha combiner rounds it).
inline uint32_t MulComponents(uint32_t p, const uint8_t c[4]) {
    return MulUn8(p >> 24, c[0]) << 24 | MulUn8((p >> 16) & 0xff, c[1]) << 16 | MulUn8((p >> 8) & 0xff, c[2]) << 8 |
           MulUn8(p & 0xff, c[3]);
}

// The sample point of pixel (x, y)'s centre, as pixman maps it (pixman_transform_point_3d
// on the centre in 16.16 fixed point): whole parts times the matrix, the halves rounded.
inline void MapCentre(const pixman_transform& t, int x, int y, int64_t& sx, int64_t& sy) {
    for (int i = 0; i < 2; ++i) {
        const int64_t whole = int64_t(t.matrix[i][0]) * x + int64_t(t.matrix[i][1]) * y + t.matrix[i][2];
        const int64_t half = (int64_t(t.matrix[i][0]) * 0x8000 + int64_t(t.matrix[i][1]) * 0x8000 + 0x8000) >> 16;
        (i == 0 ? sx : sy) = whole + half;
    }
}

// pixman's fixed point is 32 bits: a sample point wraps as it would there. The texel
// left of (above) a sample, and the filter's 7-bit weight of the one right of (below) it.
inline int32_t SampleFixed(int64_t v) { return int32_t(uint32_t(v) - 0x8000u); }
inline int SampleTexel(int32_t f) { return f >> 16; }
inline int SampleWeight(int32_t f) { return (f >> 9) & 127; }

struct Texels {
    const uint8_t* base;
    int stride, width, height;
    bool a8, pad;
    int originX, originY;

    [[gnu::always_inline]] uint32_t Read(int x, int y) const {
        const uint8_t* row = base + size_t(y) * size_t(stride);
        return a8 ? uint32_t(row[x]) << 24 : reinterpret_cast<const uint32_t*>(row)[x];
    }
    // Outside the image: the nearest edge texel when padding, else transparent.
    uint32_t At(int x, int y) const {
        if (pad) {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
        } else if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return Read(x, y);
    }
    // The four texels around a sample whose top-left one is (x, y).
    [[gnu::always_inline]] void Quad(int x, int y, uint32_t& tl, uint32_t& tr, uint32_t& bl, uint32_t& br) const {
        if (x >= 0 && y >= 0 && x + 1 < width && y + 1 < height) {
            tl = Read(x, y), tr = Read(x + 1, y), bl = Read(x, y + 1), br = Read(x + 1, y + 1);
        } else {
            tl = At(x, y), tr = At(x + 1, y), bl = At(x, y + 1), br = At(x + 1, y + 1);
        }
    }
};

#if AFFINE_BLIT_SSE2
// Every 16-bit lane of x times y / 255, rounded as MulUn8 (both at most 255).
inline __m128i MulUn8x8(__m128i x, __m128i y) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four premultiplied pixels, two a register in 16-bit lanes (b, g, r, a each), over or
// added to the four at `d`, stored there: pixman's rounding (Blend's, lane by lane).
inline void BlendFourSse2(uint32_t* d, __m128i s01, __m128i s23, bool add) {
    const __m128i zero = _mm_setzero_si128();
    __m128i* at = reinterpret_cast<__m128i*>(d);
    const __m128i dst = _mm_loadu_si128(at);
    __m128i under = dst;
    if (!add) {
        // d times 255 - the source's alpha (lane 3 of each pixel).
        const __m128i full = _mm_set1_epi16(255);
        const __m128i ia01 = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s01, 0xff), 0xff));
        const __m128i ia23 = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s23, 0xff), 0xff));
        under = _mm_packus_epi16(MulUn8x8(_mm_unpacklo_epi8(dst, zero), ia01),
                                 MulUn8x8(_mm_unpackhi_epi8(dst, zero), ia23));
    }
    _mm_storeu_si128(at, _mm_adds_epu8(_mm_packus_epi16(s01, s23), under));
}
#endif

}  // namespace engine::render::blit
