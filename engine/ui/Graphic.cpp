/*
 * Keeps a graphic's look and its change stamp in step: setting an equal colour or tint leaves the
 * stamp alone.
 */
#include "engine/ui/Graphic.h"

namespace engine::ui {

void Graphic::SetColor(const Color& color) {
    if (color == _color) return;
    _color = color;
    MarkChanged();
}

void Graphic::SetTint(const Color& tint) {
    if (tint == _tint) return;
    _tint = tint;
    MarkChanged();
}

// Looks the component up again whenever the cached reference gives null.
RectTransform* Graphic::GetRectTransform() const {
    RectTransform* rt = _rect.Get();
    if (!rt) {
        rt = GetRect(GetGameObject());
        _rect.Reset(rt);
    }
    return rt;
}

bool Graphic::HitTest(Vector2 world) const { return GetRectTransform()->ContainsWorldPoint(world); }

Color Graphic::DrawColor(float alpha) const {
    Color c = _color * _tint;
    c.a *= alpha;
    return c;
}

}  // namespace engine::ui
