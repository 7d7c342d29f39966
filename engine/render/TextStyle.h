#pragma once
// How a string is drawn: font file, size, colour, alignment in its box.
#include <string>

#include "engine/core/Color.h"

namespace engine::render {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextStyle {
    // A font file path or a family name known to Font::Find ("League Spartan",
    // "Quicksand", "Material Design Icons", with an optional style like "Bold").
    std::string font = "Quicksand";
    float size = 32;  // em size in the target's units
    Color color = Color::White();
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    bool wrap = false;         // break lines at spaces to fit the box width
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine::render
