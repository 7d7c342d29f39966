#pragma once
// Base of everything a canvas draws: a colour, a tint (set by buttons' transitions and
// multiplied on top, so game code can own the colour), and the raycast-target flag that
// makes it take part in pointer hit-testing.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Tweenable.h"
#include "engine/render/Affine2D.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Graphic : public Behaviour, public IColorProperty {
public:
    Color GetColor() const override { return _color; }
    void SetColor(const Color& color) override;
    Color Tint() const { return _tint; }
    void SetTint(const Color& tint);
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    RectTransform* GetRectTransform() const;
    // Appends this graphic's items. toList maps the object's local space to the list's
    // space; alpha is the product of the canvas groups above.
    virtual void Populate(render::DrawList& list, const render::Affine2D& toList, float alpha) const = 0;
    // Whether a world point hits the graphic (its rectangle by default).
    virtual bool HitTest(Vector2 world) const;
    // Moves whenever the look changes.
    uint64_t Stamp() const { return _stamp; }

protected:
    void Awake() override { RectTransform::Attach<Graphic>(GetGameObject(), &RectTransform::Parts::graphic, this); }
    void OnDestroy() override { RectTransform::Detach<Graphic>(GetGameObject(), &RectTransform::Parts::graphic, this); }
    void MarkChanged() { _stamp = NextUiStamp(); }
    Color DrawColor(float alpha) const;

private:
    mutable Ref<RectTransform> _rect;
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
    uint64_t _stamp = 1;
};

}  // namespace engine::ui
