#pragma once
// A filled shape: an outline, one flat colour and a fill rule. Pictures are lists of these
// in paint order.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/vector/VectorPath.h"

namespace engine::vector {

struct Rgba8 {
    uint8_t R = 0, G = 0, B = 0, A = 255;
    bool operator==(const Rgba8&) const = default;
};

enum class FillRule : unsigned char { NonZero, EvenOdd };

struct VectorShape {
    VectorPath Path;
    Rgba8 Color;
    FillRule Rule = FillRule::NonZero;
    float Opacity = 1;  // element and group opacity multiplied together
};

// The user-space rectangle mapped onto the output.
struct ViewBox {
    double X = 0, Y = 0, Width = 1, Height = 1;
};

// "#rgb", "#rrggbb" or a basic colour name (black, white, red, green, blue, navy, ...).
bool ParseColor(std::string_view text, Rgba8& out);
std::string ToHex(Rgba8 c);  // "#rrggbb"

}  // namespace engine::vector
