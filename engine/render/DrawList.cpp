/*
 * Collects draw items in call order and resolves nested clips while they are pushed, so an item
 * needs just one index to an already intersected rectangle. The helpers fill a DrawItem and hand
 * it to Add, which stamps the clip open at that moment, so push a clip before adding what it
 * limits.
 */
#include "engine/render/DrawList.h"

namespace engine::render {

void DrawList::Clear() {
    _items.clear();
    _clips.clear();
    _clipStack.clear();
}

void DrawList::PushClip(const Rect& r) {
    Rect c = r;
    if (!_clipStack.empty()) {
        const Rect& o = _clips[_clipStack.back()];
        float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        float x1 = std::min(c.XMax(), o.XMax()), y1 = std::min(c.YMax(), o.YMax());
        // Clips that don't meet get size 0, not negative: 0..10 with 20..30 gives 20 and 10, width
        // 0.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    _clips.push_back(c);
    _clipStack.push_back(static_cast<int>(_clips.size()) - 1);
}

void DrawList::PopClip() {
    // The rectangle stays in _clips, since items already added refer to it by index.
    if (!_clipStack.empty()) _clipStack.pop_back();
}

DrawItem& DrawList::Add(DrawItem item) {
    if (item.clip < 0 && !_clipStack.empty()) item.clip = _clipStack.back();
    _items.push_back(std::move(item));
    // Valid only until the next Add or Clear, as the vector may reallocate.
    return _items.back();
}

void DrawList::AddSprite(const Sprite& sprite, const Affine2D& transform, const Color& color) {
    if (!sprite.GetTexture()) return;
    AddTexture(sprite.GetTexture(), sprite.GetRect(), transform, color);
}

void DrawList::AddTexture(std::shared_ptr<Texture2D> texture, const Rect& source, const Affine2D& transform,
                          const Color& color) {
    DrawItem item;
    item.texture = std::move(texture);
    item.source = source;
    item.transform = transform;
    item.color = color;
    Add(std::move(item));
}

void DrawList::AddRect(const Rect& rect, const Color& color, const Affine2D& transform) {
    DrawItem item;
    // Applied right to left: with rect (5, 5, 10, 20), corner (1, 1) scales to (10, 20), then
    // moves to (15, 25).
    item.transform = transform * Affine2D::Translate(rect.x, rect.y) * Affine2D::Scale(rect.width, rect.height);
    item.color = color;
    Add(std::move(item));
}

void DrawList::AddText(const std::string& text, const TextStyle& style, const Rect& box, const Affine2D& transform) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = text;
    item.style = style;
    item.color = style.color;
    item.source = box;
    item.transform = transform * Affine2D::Translate(box.x, box.y) * Affine2D::Scale(box.width, box.height);
    Add(std::move(item));
}

}  // namespace engine::render
