#pragma once
// Maps between a draw item's texture and its unit square.
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace engine::render {

// Texture raster coordinates (x right, y down) -> the unit square of a quad.
inline Affine2D ImageToUnit(const Texture2D& tex, const Rect& src) {
    return {1.0f / src.width, 0, 0, -1.0f / src.height, -src.x / src.width, (float(tex.Height()) - src.y) / src.height};
}
// A source rectangle in texture pixels (bottom-left origin) as texture raster.
inline Rect SourceRaster(const Texture2D& tex, const Rect& src) {
    return {src.x, float(tex.Height()) - src.YMax(), src.width, src.height};
}

}  // namespace engine::render
