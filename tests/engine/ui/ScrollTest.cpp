// Scroll view: dragging scrolls and cancels the click of a button under the finger,
// taps still click, ends are elastic, flicks carry on, the viewport clips.
#include "UiFixture.h"

#include <cmath>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

using namespace uitest;

namespace {

class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        // A 100 x 200 viewport at (50, 100) over content 100 x 600, pinned to its top.
        GameObject* view = CreateUIObject("Viewport", canvas->GetTransform());
        RectTransform* vr = GetRect(view);
        vr->SetAnchors({0, 0}, {0, 0});
        vr->SetPivot({0, 0});
        vr->SetSizeDelta({100, 200});
        vr->SetAnchoredPosition({50, 100});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        GameObject* contentGo = CreateUIObject("Content", view->GetTransform());
        content = GetRect(contentGo);
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 600});
        scroll->content = content;
        // The button fills the top 100 units of the content.
        button = MakeButton(content, 0, 500, 100, 100, &clicks);
        Frame();
    }
    float Y() const { return content->AnchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(ScrollTest, DragScrollsAndDoesNotClickTheButtonUnderIt) {
    Drag({100, 250}, {100, 330}, 10, false);
    EXPECT_NEAR(Y(), 80, 1e-3);  // the content follows the finger
    EXPECT_FALSE(button->IsPressed());
    Release({100, 330});
    EXPECT_EQ(clicks, 0);

    scroll->StopMovement();
    // The button now shows in the viewport's top 20 units; a tap there is a click.
    Tap({100, 290});
    EXPECT_EQ(clicks, 1);
    // A small jitter below the drag threshold is still a click.
    Drag({100, 290}, {104, 295}, 3);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollTest, PullPastTheEndStretchesAndSpringsBack) {
    Drag({100, 150}, {100, 50}, 10, false);  // pull down: the content would leave its top
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -100);  // the rubber band gives less than the finger moved
    Release({100, 50});
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollTest, FlickCarriesOnAndSlowsDown) {
    Drag({100, 120}, {100, 220}, 4);  // fast: 25 units a frame
    float released = Y();
    Frame();
    float after = Y();
    EXPECT_GT(after, released);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(scroll->velocity.y, 0);
    EXPECT_LE(Y(), 400.5f);  // and never beyond the bottom end for long
}

TEST_F(ScrollTest, ViewportClipsDrawingAndHits) {
    Canvas* canvas = scroll->GetComponentInParent<Canvas>();
    const auto& list = canvas->List();
    ASSERT_EQ(list.ClipRects().size(), 1u);
    EXPECT_EQ(list.ClipRects()[0], render::Rect(50, 100, 100, 200));
    EXPECT_GE(list.Items().back().clip, 0);  // the button is clipped
    // Scroll the button above the viewport: a tap where it now is does not reach it.
    content->SetAnchoredPosition({0, 150});
    Frame();
    Tap({100, 320});
    EXPECT_EQ(clicks, 0);
}
