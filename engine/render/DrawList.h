#pragma once
// A list of things to draw, in order: textured or solid quads placed by a 2D affine
// transform, tinted, optionally clipped to a rectangle, and text. The UI layer fills one
// per overlay canvas (screen pixels) and world-space batches (particles, world canvases)
// fill one in world units; the compositor draws them. Nine-slice and filled images are
// several quads with source rectangles; radial fills use a clip polygon.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Affine2D.h"
#include "engine/render/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextStyle.h"

namespace engine::render {

struct DrawItem {
    enum class Kind : uint8_t { Quad, Text };
    Kind kind = Kind::Quad;
    // Texture to sample; null draws a solid quad of `color`.
    std::shared_ptr<Texture2D> texture;
    // Source rectangle in texture pixels (bottom-left origin).
    Rect source;
    // Maps the unit square (0,0)-(1,1), y up, to the list's space. For a quad of size
    // (w, h) with its lower-left corner at p: Affine2D::Translate(p.x, p.y) * Affine2D::Scale(w, h).
    Affine2D transform;
    // Straight colour multiplied with the texture (alpha included).
    Color color = Color::White();
    // Index into the list's clip rectangles, or -1.
    int clip = -1;
    // Optional polygon in unit-square coordinates that further limits the quad (radial
    // and other shaped fills). Empty: the whole quad.
    std::vector<Vector2> clipPolygon;
    // Text items: the string and its style, laid out in the unit square's box (the
    // transform scales the unit square to the box).
    std::string text;
    TextStyle style;
};

class DrawList {
public:
    void Clear();
    bool Empty() const { return _items.empty(); }
    const std::vector<DrawItem>& Items() const { return _items; }
    const std::vector<Rect>& ClipRects() const { return _clips; }

    // Clips everything added until PopClip to r (intersected with any enclosing clip).
    void PushClip(const Rect& r);
    void PopClip();

    // The whole sprite's rectangle drawn into the unit square mapped by `transform`.
    void AddSprite(const Sprite& sprite, const Affine2D& transform, const Color& color = Color::White());
    // `source` (texture pixels) of a texture.
    void AddTexture(std::shared_ptr<Texture2D> texture, const Rect& source, const Affine2D& transform,
                    const Color& color = Color::White());
    // A solid rectangle: `rect` in list space, optionally transformed further.
    void AddRect(const Rect& rect, const Color& color, const Affine2D& transform = Affine2D::Identity());
    // Text laid out in `box` (list space) with the style's size and alignment. The size
    // is in list units: screen pixels for overlays, world units for world batches.
    void AddText(const std::string& text, const TextStyle& style, const Rect& box,
                 const Affine2D& transform = Affine2D::Identity());
    // Any prepared item (the current clip is applied when item.clip is -1).
    DrawItem& Add(DrawItem item);

private:
    std::vector<DrawItem> _items;
    std::vector<Rect> _clips;
    std::vector<int> _clipStack;
};

}  // namespace engine::render
