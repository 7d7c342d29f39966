/*
 * Holds a string with its style and hands it to the draw list, measuring it for best fit and for
 * layout. A setter that really changes something goes through Changed, which drops both cached
 * measurements and marks the graphic as changed. DrawnFontSize and PreferredSize refill those
 * caches on demand, and also when the rectangle they depend on has a new size.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/render/TextDraw.h"

namespace engine::ui {

void Text::Changed() {
    // Negative values mark both caches as empty; the getters test for that before using them.
    _fitSize = -1;
    _preferredWidth = -1;
    MarkChanged();
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}
void Text::SetFont(std::string font) {
    if (font == _font) return;
    _font = std::move(font);
    Changed();
}
void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (size == _fontSize) return;
    _fontSize = size;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == _alignment) return;
    _alignment = a;
    Changed();
}
void Text::SetLineSpacing(float s) {
    if (s == _lineSpacing) return;
    _lineSpacing = s;
    Changed();
}
void Text::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    Changed();
}
void Text::SetBestFit(bool on, int minSize, int maxSize) {
    // Keeps 1 <= min <= max, so 20 and 10 become 20 and 20. The search in DrawnFontSize then has
    // at least one size to try.
    minSize = std::max(minSize, 1);
    maxSize = std::max(maxSize, minSize);
    if (on == _bestFit && minSize == _minSize && maxSize == _maxSize) return;
    _bestFit = on;
    _minSize = minSize;
    _maxSize = maxSize;
    Changed();
}

render::TextStyle Text::Style(float size) const {
    render::TextStyle s;
    s.font = _font;
    s.size = size;
    s.color = Color::White();
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so 5 % 3 = 2 is the
    // right column and 5 / 3 = 1 the middle row.
    int a = static_cast<int>(_alignment);
    s.alignH = static_cast<render::TextAlignH>(a % 3);
    s.alignV = static_cast<render::TextAlignV>(a / 3);
    s.wrap = _wrap;
    s.lineSpacing = _lineSpacing;
    return s;
}

int Text::DrawnFontSize() const {
    if (!_bestFit) return _fontSize;
    render::Rect r = GetRectTransform()->Rect();
    Vector2 box(r.width, r.height);
    if (_fitSize > 0 && box == _fitBox) return _fitSize;
    // Largest size whose layout fits the box: fitting shrinks with size, so bisect.
    int lo = _minSize, hi = _maxSize, best = _minSize;
    // With a range of 10 to 40 and 30 the largest that fits, it tries 25, 33, 29, 31 and 30. If no
    // size fits, the minimum is returned and the text may exceed the box.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        Vector2 m = render::TextDraw::Measure(_text, Style(static_cast<float>(mid)), r.width);
        if (m.x <= r.width + 0.5f && m.y <= r.height + 0.5f) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    _fitSize = best;
    _fitBox = box;
    return best;
}

Vector2 Text::PreferredSize() const {
    float width = GetRectTransform()->Rect().width;
    // The width only matters when wrapping, so unwrapped text keeps its measurement when the
    // rectangle is resized.
    if (_preferredWidth >= 0 && (!_wrap || width == _preferredWidth)) return _preferred;
    render::TextStyle s = Style(static_cast<float>(_fontSize));
    Vector2 unwrapped = render::TextDraw::Measure(_text, s, 0);
    _preferred = _wrap ? Vector2(unwrapped.x, render::TextDraw::Measure(_text, s, width).y) : unwrapped;
    _preferredWidth = width;
    return _preferred;
}

void Text::Populate(render::DrawList& list, const render::Affine2D& toList, float alpha) const {
    Color c = DrawColor(alpha);
    // Tested before DrawnFontSize, so invisible or empty text does not start a best-fit search.
    if (c.a <= 0 || _text.empty()) return;
    render::TextStyle s = Style(static_cast<float>(DrawnFontSize()));
    s.color = c;
    list.AddText(_text, s, GetRectTransform()->Rect(), toList);
}

}  // namespace engine::ui
