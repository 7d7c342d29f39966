// Layout groups and size fitting: hidden children take no room, sizes and positions
// follow padding, spacing and alignment; grids wrap by column count.
#include "UiFixture.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

using namespace uitest;

namespace {

// With the default width of -1, as the vertical test uses it, the item's final width comes from
// the layout group and not from this element.
RectTransform* Child(GameObject* parent, float preferredHeight, float preferredWidth = -1) {
    GameObject* go = CreateUIObject("Item", parent->GetTransform());
    auto* e = go->AddComponent<LayoutElement>();
    e->preferredHeight = preferredHeight;
    e->preferredWidth = preferredWidth;
    return GetRect(go);
}

// Top edge of a child in its parent's space, measured down from the parent's top.
float TopInset(RectTransform* child) {
    // Rect() is measured from the child's own pivot, so adding its YMax to the local y gives the
    // top edge wherever the pivot is. The child must sit under a parent that has a rect.
    render::Rect parent = child->ParentRect()->Rect();
    return parent.YMax() - (child->GetTransform()->LocalPosition().y + child->Rect().YMax());
}

}  // namespace

TEST_F(UiTest, VerticalLayoutWithAHiddenChildShrinksItsFittedHeight) {
    Canvas* canvas = MakeCanvas();
    GameObject* popup = CreateUIObject("Popup", canvas->GetTransform());
    // The height of 10 is only a start value that the fitter must replace. The width of 160 stays,
    // because only the vertical fit is set.
    GetRect(popup)->SetSizeDelta({160, 10});
    auto* layout = popup->AddComponent<VerticalLayoutGroup>();
    // The third value is the top padding, as the inset of 20 expected for the first child shows.
    // The 10 on either side leaves 160 - 20 = 140 for the children's width.
    layout->padding = {10, 10, 20, 10};
    layout->spacing = 5;
    layout->childForceExpandHeight = false;
    popup->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    RectTransform* music = Child(popup, 50);
    RectTransform* privacy = Child(popup, 60);
    RectTransform* levels = Child(popup, 40);

    Frame();
    EXPECT_FLOAT_EQ(GetRect(popup)->Size().y, 20 + 50 + 5 + 60 + 5 + 40 + 10);
    EXPECT_FLOAT_EQ(TopInset(levels), 20 + 50 + 5 + 60 + 5);
    EXPECT_FLOAT_EQ(levels->Size().x, 140);  // expanded across the padded width

    // Hiding the middle child must take away its 60 and one spacing of 5, so the fitted height
    // drops from 190 to 125 and the last child moves up from 140 to 75.
    privacy->GetGameObject()->SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(GetRect(popup)->Size().y, 20 + 50 + 5 + 40 + 10);
    EXPECT_FLOAT_EQ(TopInset(levels), 20 + 50 + 5);
    EXPECT_FLOAT_EQ(TopInset(music), 20);
}

TEST_F(UiTest, HorizontalLayoutSharesExtraRoomOrAlignsChildren) {
    Canvas* canvas = MakeCanvas();
    GameObject* row = CreateUIObject("Row", canvas->GetTransform());
    GetRect(row)->SetSizeDelta({200, 50});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    // The expand flags keep their defaults in this half. The spare width is 200 - 40 - 60 - 10 =
    // 90, and the row ends up exactly full: 85 + 10 + 105 = 200.
    layout->spacing = 10;
    RectTransform* a = Child(row, 20, 40);
    RectTransform* b = Child(row, 20, 60);
    Frame();
    EXPECT_FLOAT_EQ(a->Size().x, 40 + 45);  // 90 spare, shared equally
    EXPECT_FLOAT_EQ(b->Size().x, 60 + 45);
    EXPECT_FLOAT_EQ(b->Size().y, 50);

    // These fields change on a group that is already laid out, and the next Frame must pick them
    // up. The x position is checked in the row's own space, whose left edge is at -100, so the
    // first child's left edge lands at -55.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->childAlignment = TextAnchor::MiddleCenter;
    Frame();
    EXPECT_FLOAT_EQ(a->Size().x, 40);
    EXPECT_FLOAT_EQ(a->Size().y, 20);
    // 90 spare, centred: the first child starts 45 in.
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalPosition().x + a->Rect().x, -100 + 45);
}

TEST_F(UiTest, GridWrapsIntoRowsAndFitsItsHeight) {
    Canvas* canvas = MakeCanvas();
    GameObject* grid = CreateUIObject("Grid", canvas->GetTransform());
    GetRect(grid)->SetSizeDelta({200, 10});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {50, 40};
    layout->spacing = {10, 5};
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = 3;
    grid->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    // Seven cells in three columns give rows of 3, 3 and 1, hence three row heights and two gaps
    // in the fitted height of 130.
    for (int i = 0; i < 7; ++i) cells.push_back(GetRect(CreateUIObject("Cell", grid->GetTransform())));
    Frame();
    EXPECT_FLOAT_EQ(GetRect(grid)->Size().y, 3 * 40 + 2 * 5);
    EXPECT_FLOAT_EQ(TopInset(cells[6]), 2 * 45);
    // Cells 3 and 4 are neighbours in the second row, so they lie one column step apart, 50 + 10.
    // Taking a difference keeps the pivot out of the result.
    EXPECT_FLOAT_EQ(cells[4]->GetTransform()->LocalPosition().x - cells[3]->GetTransform()->LocalPosition().x, 60);
}
