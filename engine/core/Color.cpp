/*
 * Parses hex colour text and blends two colours linearly.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cstring>

namespace engine {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text) return false;
    if (*text == '#') ++text;
    size_t n = std::strlen(text);
    // The hash is already skipped, so only six or eight digits pass; three-digit shorthand is
    // refused.
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // For "ff", 15 * 16 + 15 = 255.
        v[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = FromBytes(v[0], v[1], v[2], v[3]);
    return true;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
