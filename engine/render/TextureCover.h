#pragma once
// Where a texture's published pixels are not transparent, as a few rectangles of its
// image (x right, y down, texels). Coarse, in cells of a sixteenth of the larger side
// (at least 8 texels): a frame's border, a disc without its corners. The damage tracker
// takes a changed sprite's pixels to be those, not its whole box.
#include <vector>

#include "engine/render/Rect.h"

typedef union pixman_image pixman_image_t;

namespace engine::render {

std::vector<RectInt> TextureCover(pixman_image_t* image);

// A rectangle of the image (x right, y down, texels) where every texel is opaque, grown
// from the centre: all of a background, a panel without the rows of its rounded corners.
// Empty when the centre is not opaque. What a sprite of it covers hides what is beneath.
RectInt TextureOpaqueRect(pixman_image_t* image);

// A few rectangles of the image (x right, y down, texels), each wholly opaque, the
// largest first: all of a background; the four sides of a frame; a sheet around a hole
// cut in it (bands above and below the hole, pieces beside it). Found in cells of a
// thirty-second of the larger side, then grown to the texel. What a sprite of them
// covers hides what is beneath, even where no one rectangle through its centre would.
std::vector<RectInt> TextureOpaqueCover(pixman_image_t* image);

// A rectangle of the image (x right, y down, texels) where every texel has the centre
// texel's value, grown the same way: all of a solid, a blob's opaque core. A sprite of it
// moved or scaled without other change draws the same pixels where that rectangle lies
// in both places (the damage tracker damages only the rest).
RectInt TextureUniformRect(pixman_image_t* image);

// True when every row of the image is one colour (a vertical wash): such a sprite slid
// sideways changes nothing between its old and new edges.
bool TextureRowsUniform(pixman_image_t* image);

}  // namespace engine::render
