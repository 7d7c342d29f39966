#pragma once
// Scales a screen-overlay canvas: at a constant factor, or so that a reference
// resolution maps onto the screen. Expand (the default) keeps the whole reference area
// on screen: it matches the width on screens narrower than the reference's aspect and
// the height on wider ones. MatchWidthOrHeight blends the two in log space.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;  // 0 = width, 1 = height
    float scaleFactor = 1;         // ConstantPixelSize

    float ScaleFor(Vector2 screen) const;
};

}  // namespace engine::ui
