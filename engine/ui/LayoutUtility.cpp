/*
 * Answers size queries for fitters and layout groups by falling through a chain of sources: an
 * enabled LayoutElement, then the enabled layout group, then, for preferred sizes, the enabled
 * text or image. Group queries can come back here for the children, so one call may walk a whole
 * subtree.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
LayoutElement* Element(RectTransform* rt) {
    auto* e = rt->parts.element;
    // A disabled element counts as absent, and so does its ignoreLayout.
    return e && e->Enabled() ? e : nullptr;
}
}  // namespace

bool LayoutUtility::IsLaidOut(RectTransform* rt) {
    if (!rt || !rt->GetGameObject()->ActiveSelf()) return false;
    LayoutElement* e = Element(rt);
    return !(e && e->ignoreLayout);
}

float LayoutUtility::GetMinSize(RectTransform* rt, Axis axis) {
    if (LayoutElement* e = Element(rt)) {
        float v = axis == Axis::Horizontal ? e->minWidth : e->minHeight;
        // Zero is a real override; only negative values fall through.
        if (v >= 0) return v;
    }
    if (auto* g = rt->parts.layoutGroup; g && g->Enabled()) return g->MinSize(axis);
    return 0;
}

float LayoutUtility::GetPreferredSize(RectTransform* rt, Axis axis) {
    float pref = -1;
    if (LayoutElement* e = Element(rt)) pref = axis == Axis::Horizontal ? e->preferredWidth : e->preferredHeight;
    if (pref < 0) {
        Graphic* graphic = rt->parts.graphic && rt->parts.graphic->Enabled() ? rt->parts.graphic : nullptr;
        if (auto* g = rt->parts.layoutGroup; g && g->Enabled())
            pref = g->PreferredSize(axis);
        else if (auto* t = dynamic_cast<Text*>(graphic))
            pref = t->PreferredSize()[static_cast<int>(axis)];
        else if (auto* img = dynamic_cast<Image*>(graphic))
            pref = img->NativeSize()[static_cast<int>(axis)];
        else
            pref = 0;
    }
    // A preferred size of 50 with a minimum of 80 gives 80.
    return std::max(pref, GetMinSize(rt, axis));
}

// Only a LayoutElement can supply flexibility; a nested group's own children aren't consulted.
float LayoutUtility::GetFlexibleSize(RectTransform* rt, Axis axis) {
    if (LayoutElement* e = Element(rt)) {
        float v = axis == Axis::Horizontal ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0;
}

}  // namespace engine::ui
