#pragma once
// A bilinear affine blit of our own for the turned maps drawn in one pass (an angle seen
// for the first time: the can, smoke, tweening art): pixman's general transform path
// fetches a scanline of the whole box into a buffer and combines it afterwards; this
// samples and blends in one loop, only where the source reaches, and skips what is
// transparent. Upright maps go through its two-pass path (UprightBlit.h), which pixman
// has no fast path for when the texture is coverage, tinted in colour, added or drawn
// onto a8. Plain C, and SSE2 four pixels at a time.
//
// It gives pixman's bytes: the sample point of a destination pixel is its centre mapped
// in 16.16 fixed point and stepped along the row as pixman steps it, the filter's
// weights have pixman's 7 bits, and blending rounds as pixman's combiners do. A sprite
// thus looks the same whichever path draws it (the tests compare both bit for bit).
#include <cstdint>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

typedef union pixman_image pixman_image_t;
struct pixman_transform;

namespace engine::render {

struct AffineBlitSource {
    pixman_image_t* image;  // a8r8g8b8 (premultiplied) or a8, bilinear filtered
    bool pad;               // edge texels continue past the edge (else transparent there)
    // The map takes destination pixels counted from here: a map made for a layer of the
    // box (as pixman is given one for a tinted picture) samples where pixman does.
    int originX = 0, originY = 0;
    // Every row of the image is one colour (a vertical wash): under an upright map each
    // destination row is then one colour too, filled rather than sampled pixel by pixel.
    bool rowsUniform = false;
};

// How the sampled texels reach the destination.
struct AffineBlitPaint {
    enum class Kind : uint8_t {
        Coverage,   // the texels' alpha is the coverage of `color` (premultiplied a, r, g, b)
        Alpha,      // the texels times the alpha color[0]
        Component,  // the texels times `color` channel by channel
    };
    Kind kind = Kind::Alpha;
    uint8_t color[4] = {255, 255, 255, 255};  // a, r, g, b
    bool add = false;                         // saturating add instead of over
};

// Draws `source` through `toSource` (destination pixel -> source raster, 16.16 fixed
// point) into `dst` (a8r8g8b8 or a8) over `box`, limited further to `clips` (disjoint
// destination rectangles) when given. False when it cannot (another pixel format):
// the caller then draws through pixman. The caller checks that the source is filtered
// bilinearly.
// Whether the SIMD path is in use (where the build has one: SSE2, or WebAssembly's
// 128-bit SIMD through the same intrinsics); off, the plain loop does every pixel. Both
// give the same bytes (the tests draw each case both ways).
bool AffineBlitSimd();
void SetAffineBlitSimd(bool on);

bool AffineBlit(pixman_image_t* dst, const RectInt& box, const std::vector<RectInt>* clips,
                const AffineBlitSource& source, const pixman_transform& toSource, const AffineBlitPaint& paint);

}  // namespace engine::render
