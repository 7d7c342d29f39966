#pragma once
// Children in a grid of equal cells, filled row by row from the upper left; the column
// count is fixed or as many as fit the width.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    float MinSize(Axis axis) override { return PreferredSize(axis); }
    float PreferredSize(Axis axis) override;
    void Arrange() override;
    int Columns(int childCount) const;
};

}  // namespace engine::ui
