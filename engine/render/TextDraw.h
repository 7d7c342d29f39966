#pragma once
// Measuring and drawing strings (UTF-8) with a TextStyle: lines split at '\n' and, with
// wrap on, at spaces to fit the box width; aligned horizontally and vertically in a box.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Texture2D.h"

typedef struct _cairo cairo_t;

namespace engine::render {

class TextDraw {
public:
    // Size in pixels of the laid-out text (width of the widest line, height of all
    // lines). maxWidth > 0 wraps when the style asks for it.
    static Vector2 Measure(const std::string& text, const TextStyle& style, float maxWidth = 0);
    // Draws into a cairo context whose y runs down; `box` is in the context's units.
    static void Draw(cairo_t* cr, const std::string& text, const TextStyle& style, const Rect& box);
    // Draws into a render target; `box` in target pixels, origin bottom-left.
    static void Draw(RenderTexture& target, const std::string& text, const TextStyle& style, const Rect& box);
    // A white shape of the text laid out in a width x height box, an alpha-only texture
    // (Texture2D::FromCoverage; the style's colour is ignored: tint it when drawing).
    static std::shared_ptr<Texture2D> RenderToTexture(const std::string& text, const TextStyle& style, int width,
                                                      int height);
    // The lines the text is laid out in.
    static std::vector<std::string> Lines(const std::string& text, const TextStyle& style, float maxWidth);
};

}  // namespace engine::render
