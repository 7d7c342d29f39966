/*
 * Measures and places children in rows or columns, and runs the layout pass over a tree. Measuring
 * goes from a group through ChildSize to LayoutUtility, which can ask a child's own group in turn,
 * so nested groups are measured recursively. Arrange divides the size its rectangle has at that
 * moment, so fitters and outer groups must have done their work first; RunLayout provides that
 * order.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutUtility.h"

namespace engine::ui {

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : GetTransform()->Children()) {
        auto* rt = c->GetGameObject()->GetComponent<RectTransform>();
        if (LayoutUtility::IsLaidOut(rt)) out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentFraction(Axis axis) const {
    int a = static_cast<int>(childAlignment);
    // Relies on the anchors being numbered row by row, three to a row: value 5 is column 2 and row
    // 1, so 1.0 across and 0.5 down.
    return (axis == Axis::Horizontal ? a % 3 : a / 3) * 0.5f;
}

void LayoutGroup::Place(RectTransform* child, Axis axis, float position, float size) const {
    child->SetInsetAndSizeFromParentEdge(axis == Axis::Horizontal ? Edge::Left : Edge::Top, position, size);
}

float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform* child, Axis axis, bool preferred) const {
    // A size the group doesn't control stays the child's own, so it serves as both minimum and
    // preferred.
    if (!Controls(axis)) return child->Size()[static_cast<int>(axis)];
    return preferred ? LayoutUtility::GetPreferredSize(child, axis) : LayoutUtility::GetMinSize(child, axis);
}

float HorizontalOrVerticalLayoutGroup::MinSize(Axis axis) {
    auto children = LaidOutChildren();
    float pad = axis == Axis::Horizontal ? padding.Horizontal() : padding.Vertical();
    float total = 0;
    for (auto* c : children) {
        float s = ChildSize(c, axis, false);
        // Sizes add up along the main axis; across it the largest child decides.
        total = axis == _main ? total + s : std::max(total, s);
    }
    // The empty check matters: size() is unsigned, and 0 - 1 would wrap to a huge count.
    if (axis == _main && !children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    return total + pad;
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(Axis axis) {
    auto children = LaidOutChildren();
    float pad = axis == Axis::Horizontal ? padding.Horizontal() : padding.Vertical();
    float total = 0;
    for (auto* c : children) {
        float s = ChildSize(c, axis, true);
        total = axis == _main ? total + s : std::max(total, s);
    }
    if (axis == _main && !children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    return total + pad;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    auto children = LaidOutChildren();
    if (children.empty()) return;
    const Vector2 size = GetRect(GetGameObject())->Size();
    const Axis cross = _main == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
    const int mi = static_cast<int>(_main), ci = static_cast<int>(cross);
    const float mainStart = _main == Axis::Horizontal ? padding.left : padding.top;
    const float crossStart = cross == Axis::Horizontal ? padding.left : padding.top;
    const float mainInner = size[mi] - (_main == Axis::Horizontal ? padding.Horizontal() : padding.Vertical());
    const float crossInner = size[ci] - (cross == Axis::Horizontal ? padding.Horizontal() : padding.Vertical());

    std::vector<float> sizes;
    float used = spacing * static_cast<float>(children.size() - 1), flexTotal = 0;
    std::vector<float> flex;
    for (auto* c : children) {
        sizes.push_back(ChildSize(c, _main, true));
        // Forced expansion gives each child a weight of at least 1; a larger flexible size still
        // earns a larger share.
        float f = Controls(_main) ? std::max(LayoutUtility::GetFlexibleSize(c, _main), Expands(_main) ? 1.0f : 0.0f)
                                  : 0;
        flex.push_back(f);
        flexTotal += f;
        used += sizes.back();
    }
    float extra = mainInner - used;
    float offset = 0;
    // Spare room is shared by weight: 100 spare over weights 1 and 3 turns two sizes of 100 into
    // 125 and 175. With no weights the row keeps its sizes and moves as a block by the alignment.
    // When room is short nothing shrinks, and the children run past the inner area.
    if (extra > 0 && flexTotal > 0) {
        for (size_t i = 0; i < children.size(); ++i) sizes[i] += extra * flex[i] / flexTotal;
    } else if (extra > 0) {
        offset = extra * AlignmentFraction(_main);
    }

    float pos = mainStart + offset;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        float crossSize;
        if (Controls(cross)) {
            bool fill = Expands(cross) || LayoutUtility::GetFlexibleSize(c, cross) > 0;
            float wanted = fill ? crossInner : std::min(crossInner, LayoutUtility::GetPreferredSize(c, cross));
            // The minimum wins over the available room, so a child can be larger than the inner
            // area.
            crossSize = std::max(wanted, LayoutUtility::GetMinSize(c, cross));
        } else {
            crossSize = c->Size()[ci];
        }
        // For an oversized child the difference is negative: at fraction 0 it spills past the far
        // side, at 0.5 equally past both.
        float crossPos = crossStart + (crossInner - crossSize) * AlignmentFraction(cross);
        Place(c, _main, pos, sizes[i]);
        Place(c, cross, crossPos, crossSize);
        pos += sizes[i] + spacing;
    }
}

namespace {

// Lists parents before their descendants, an order both passes of RunLayout depend on. An inactive
// object cuts off its whole subtree, while one without a RectTransform is still searched below.
void Collect(GameObject* go, std::vector<RectTransform*>& order) {
    if (!go->ActiveSelf()) return;
    if (auto* rt = go->GetComponent<RectTransform>())
        if (rt->parts.fitter || rt->parts.layoutGroup) order.push_back(rt);
    for (Transform* c : go->GetTransform()->Children()) Collect(c->GetGameObject(), order);
}

}  // namespace

void RunLayout(GameObject* root) {
    std::vector<RectTransform*> order;
    Collect(root, order);
    // Leaves first for fitters, so an outer fitter sees its inner ones' sizes.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto* f = (*it)->parts.fitter; f && f->Enabled()) f->Fit();
    // Parents go first because a group reads its own size, which its parent's Arrange may just
    // have set. Running after the fitters also means that a controlling group replaces a child's
    // fitted size.
    for (RectTransform* rt : order)
        if (auto* g = rt->parts.layoutGroup; g && g->Enabled()) g->Arrange();
}

}  // namespace engine::ui
