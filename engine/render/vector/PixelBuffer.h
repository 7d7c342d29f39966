#pragma once
// Plain RGBA8 pixels, premultiplied alpha, rows top to bottom with no padding. The
// renderer wraps these into textures; the baker writes them as PNG.
#include <cstdint>
#include <vector>

namespace engine::vector {

struct PixelBuffer {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes: R, G, B, A

    PixelBuffer() = default;
    PixelBuffer(int w, int h) : Width(w), Height(h), Pixels(static_cast<size_t>(w) * h * 4, 0) {}

    uint8_t* At(int x, int y) { return Pixels.data() + (static_cast<size_t>(y) * Width + x) * 4; }
    const uint8_t* At(int x, int y) const { return Pixels.data() + (static_cast<size_t>(y) * Width + x) * 4; }
};

}  // namespace engine::vector
