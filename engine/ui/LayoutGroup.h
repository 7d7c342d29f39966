#pragma once
// Layout groups place their active children (those not ignoring layout): in a row, in a
// column, or in a grid. RunLayout applies every group and size fitter under a root:
// fitters from the leaves up (a parent's fitted size can depend on its children's), then
// groups from the root down. Hidden children take no room, so a fitted parent shrinks.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual float MinSize(Axis axis) = 0;
    virtual float PreferredSize(Axis axis) = 0;
    // Positions (and, where the group controls them, sizes) the children.
    virtual void Arrange() = 0;

protected:
    void Awake() override {
        RectTransform::Attach<LayoutGroup>(GetGameObject(), &RectTransform::Parts::layoutGroup, this);
    }
    void OnDestroy() override {
        RectTransform::Detach<LayoutGroup>(GetGameObject(), &RectTransform::Parts::layoutGroup, this);
    }
    std::vector<RectTransform*> LaidOutChildren() const;
    // Alignment as a fraction along an axis (0 = left/top, 1 = right/bottom).
    float AlignmentFraction(Axis axis) const;
    // Puts a child's top-left corner at (x, y) from the group's top-left, with a size.
    void Place(RectTransform* child, Axis axis, float position, float size) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;

    float MinSize(Axis axis) override;
    float PreferredSize(Axis axis) override;
    void Arrange() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(Axis main) : _main(main) {}

private:
    float ChildSize(RectTransform* child, Axis axis, bool preferred) const;
    bool Controls(Axis axis) const { return axis == Axis::Horizontal ? childControlWidth : childControlHeight; }
    bool Expands(Axis axis) const { return axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight; }
    Axis _main;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(Axis::Horizontal) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(Axis::Vertical) {}
};

// Fits, then arranges, everything below root.
void RunLayout(GameObject* root);

}  // namespace engine::ui
