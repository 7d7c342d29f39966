#pragma once
// Small property interfaces that animated components implement so that the tween
// library can animate them without knowing the rendering or UI modules: anything with a
// colour can fade, a fillable image can fill, a UI rect can move by anchored position.
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class IColorProperty {
public:
    virtual ~IColorProperty() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

// Alpha without a colour (an alpha group).
class IAlphaProperty {
public:
    virtual ~IAlphaProperty() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

class IFillAmountProperty {
public:
    virtual ~IFillAmountProperty() = default;
    virtual float GetFillAmount() const = 0;
    virtual void SetFillAmount(float amount) = 0;
};

class IAnchoredPositionProperty {
public:
    virtual ~IAnchoredPositionProperty() = default;
    virtual Vector2 GetAnchoredPosition() const = 0;
    virtual void SetAnchoredPosition(const Vector2& position) = 0;
};

}  // namespace engine
