#pragma once
// What an object asks of a layout: minimum, preferred and flexible sizes per axis, from
// its LayoutElement, its own layout group, its text or its image's sprite.
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rt, Axis axis);
    static float GetPreferredSize(RectTransform* rt, Axis axis);
    static float GetFlexibleSize(RectTransform* rt, Axis axis);
    // Takes part in its parent's layout: active, and not ignoring layout.
    static bool IsLaidOut(RectTransform* rt);
};

}  // namespace engine::ui
