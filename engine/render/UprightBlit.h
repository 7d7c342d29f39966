#pragma once
// The affine blit's path for upright maps (scale and translation, no turn: the stage
// card growing, its shadow, pictures scaled in or out). Under such a map every pixel of
// a destination row samples the same two source rows with the same weight, and every
// pixel of a destination column the same two source columns with the same weight in every
// row. So the filter is made in two passes: down, the row's two source rows blended once
// for the source columns the row spans (a source column serves every pixel that samples
// it: about eight of them for a shadow scaled up eight times); across, one multiply-add
// a channel a pixel, with each column's texel pair and weights worked out once a draw.
// The product of the two 7-bit weights distributes over the sums, so these are the same
// integer sums as the four-texel filter's: pixman's bytes, SIMD or not.
// Internal to AffineBlit.cpp, which routes upright maps here.
#include <cstdint>

#include "engine/render/AffineBlit.h"
#include "engine/render/BlitPixels.h"

namespace engine::render::blit {

// Draws `r` (inside the destination, a8r8g8b8 or a8 when `dstA8`) of `src` through the
// upright map `t` (destination pixel less the source's origin -> source raster, 16.16)
// with `paint`; through SSE2 where the build has it and `simd` is set.
void UprightBlit(uint8_t* dbase, int dstride, bool dstA8, const RectInt& r, const Texels& src,
                 const pixman_transform& t, const AffineBlitPaint& paint, bool simd);

}  // namespace engine::render::blit
