/*
 * Measures the object through LayoutUtility and writes the result to its own RectTransform, one
 * axis at a time.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ContentSizeFitter::Fit() {
    RectTransform* rt = GetRect(GetGameObject());
    auto fit = [&](FitMode mode, Axis axis) {
        if (mode == FitMode::Unconstrained) return;
        float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                              : LayoutUtility::GetPreferredSize(rt, axis);
        rt->SetSizeWithCurrentAnchors(axis, size);
    };
    // Width goes first: the height of a flexible grid depends on the width just set.
    fit(horizontalFit, Axis::Horizontal);
    fit(verticalFit, Axis::Vertical);
}

}  // namespace engine::ui
