/*
 * Measures and places a grid of equal cells. PreferredSize and Arrange both take the column count
 * from Columns and round the row count up, so a fitted group has room for what Arrange then
 * places. In flexible mode the columns come from the current width, so that width must be final
 * before the height is read.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

int GridLayoutGroup::Columns(int n) const {
    n = std::max(n, 1);
    switch (constraint) {
        case GridConstraint::FixedColumnCount: return std::max(constraintCount, 1);
        case GridConstraint::FixedRowCount:
            // Rounds up: 7 children in 2 rows need (7 + 1) / 2 = 4 columns.
            return (n + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1);
        case GridConstraint::Flexible: {
            float width = GetRect(GetGameObject())->Size().x - padding.Horizontal();
            // The last cell has no gap after it, so one spacing is added to the width: 320 wide
            // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 absorbs float error
            // on an exact fit.
            int c = static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
            return std::clamp(c, 1, n);
        }
    }
    return 1;
}

float GridLayoutGroup::PreferredSize(Axis axis) {
    int n = static_cast<int>(LaidOutChildren().size());
    int cols = Columns(n);
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    if (axis == Axis::Horizontal) {
        // An empty grid still asks for one cell of width, though for no rows.
        int c = std::min(cols, std::max(n, 1));
        return padding.Horizontal() + c * cellSize.x + std::max(c - 1, 0) * spacing.x;
    }
    return padding.Vertical() + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
}

void GridLayoutGroup::Arrange() {
    auto children = LaidOutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int cols = Columns(n);
    int rows = (n + cols - 1) / cols;
    Vector2 size = GetRect(GetGameObject())->Size();
    float blockW = std::min(cols, n) * cellSize.x + (std::min(cols, n) - 1) * spacing.x;
    float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
    // A block larger than the group starts at the padding, whatever the alignment.
    float x0 = padding.left +
               std::max(0.0f, size.x - padding.Horizontal() - blockW) * AlignmentFraction(Axis::Horizontal);
    float y0 = padding.top + std::max(0.0f, size.y - padding.Vertical() - blockH) * AlignmentFraction(Axis::Vertical);
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        Place(children[i], Axis::Horizontal, x0 + col * (cellSize.x + spacing.x), cellSize.x);
        Place(children[i], Axis::Vertical, y0 + row * (cellSize.y + spacing.y), cellSize.y);
    }
}

}  // namespace engine::ui
