/*
 * Keeps a label's text, style and box, and queues them for drawing in local units with the
 * object's transform. Setters skip equal values, so Touch marks real changes only.
 */
#include "engine/render/TextRenderer.h"

#include "engine/core/GameObject.h"

namespace engine::render {

void TextRenderer::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Touch();
}

void TextRenderer::SetStyle(const TextStyle& style) {
    if (style == _style) return;
    _style = style;
    Touch();
}

void TextRenderer::SetBoxSize(Vector2 size) {
    if (size == _box) return;
    _box = size;
    Touch();
}

// The colour lives in the style, so a later SetStyle replaces it.
void TextRenderer::SetColor(const Color& color) {
    if (color == _style.color) return;
    _style.color = color;
    Touch();
}

void TextRenderer::Collect(DrawList& out) const {
    if (_text.empty()) return;
    out.AddText(_text, _style, {-_box.x * 0.5f, -_box.y * 0.5f, _box.x, _box.y}, WorldAffine(*GetTransform()));
}

// These are the box's bounds, whatever the text's length.
Rect TextRenderer::WorldBounds() const {
    return WorldAffine(*GetTransform()).MapRect({-_box.x * 0.5f, -_box.y * 0.5f, _box.x, _box.y});
}

}  // namespace engine::render
