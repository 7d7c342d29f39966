// Pointer routing: the top-most raycast target takes the press, canvas groups let
// presses through or block them, a full-screen blocker swallows everything.
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"

using namespace uitest;

TEST_F(UiTest, RaycastPicksTheTopMostTarget) {
    // Sorting order has to win over creation order: if canvases were searched in the order they
    // were made, the point (175, 175) would go to the wrong recorder.
    Canvas* over = MakeCanvas(5, "Over");  // created first, but sorted above
    Canvas* base = MakeCanvas(0, "Base");
    auto* back = MakeImage(base, 0, 0, 200, 200)->GetGameObject()->AddComponent<Recorder>();
    auto* front = MakeImage(base, 50, 50, 100, 100)->GetGameObject()->AddComponent<Recorder>();
    // This image covers both recorders on the base canvas, so if it still counted as a target it
    // would take the taps at (10, 10) and (100, 100).
    Image* glass = MakeImage(base, 0, 0, 200, 200);  // drawn last, but no raycast target
    glass->SetRaycastTarget(false);
    auto* top = MakeImage(over, 150, 150, 50, 50)->GetGameObject()->AddComponent<Recorder>();

    struct Case {
        Vector2 at;
        Recorder* expect;
    };
    // The points hit, in turn, the back image alone, the front image drawn over it, the corner
    // where the upper canvas covers the back image, and a spot above y = 200 where there is
    // nothing.
    for (Case c : {Case{{10, 10}, back}, Case{{100, 100}, front}, Case{{175, 175}, top}, Case{{100, 300}, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // The recorders live through all cases, so they are emptied to leave just this tap's
        // events.
        for (auto* r : {back, front, top}) r->events.clear();
        Tap(c.at);
        const std::vector<std::string> all{"down", "up", "click"}, none;
        // Every recorder is compared, not only the expected one, so a press that also leaks to an
        // image underneath fails. For the nullptr case no recorder matches and all three must stay
        // empty.
        for (auto* r : {back, front, top}) EXPECT_EQ(r->events, r == c.expect ? all : none) << r->GetGameObject()->name;
        EXPECT_EQ(UISystem::Get().Raycast(c.at), c.expect ? c.expect->GetGameObject() : nullptr);
    }
}

TEST_F(UiTest, CanvasGroupLetsPressesThroughAndMultipliesAlpha) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, 0, 0, 200, 200, &clicks);
    GameObject* panel = CreateUIObject("Panel", canvas->GetTransform());
    // The panel has no graphic of its own. It only carries the group, and the image below it
    // covers the same square as the button.
    GetRect(panel)->Stretch();
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* child = MakeImage(panel->GetComponent<RectTransform>(), 0, 0, 200, 200, Color(1, 1, 1, 0.8f));
    auto* childEvents = child->GetGameObject()->AddComponent<Recorder>();

    Tap({100, 100});
    EXPECT_EQ(childEvents->Count("click"), 1);
    EXPECT_EQ(clicks, 0);

    // With blocking off, the same tap must pass the child by and land on the button behind it, so
    // the child's count stays at 1 while the button's goes up.
    group->SetBlocksRaycasts(false);
    Tap({100, 100});
    EXPECT_EQ(childEvents->Count("click"), 1);
    EXPECT_EQ(clicks, 1);

    group->SetAlpha(0.5f);
    Frame();
    const auto& items = canvas->List().Items();
    // Two items are expected because the panel draws nothing: the button's image comes first and
    // the child second, and the index checks below rely on that order.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].color.a, 1.0f);                             // the button, outside the group
    EXPECT_FLOAT_EQ(items[1].color.a, 0.4f);                             // 0.8 x 0.5
    GameObject* inner = CreateUIObject("Inner", panel->GetTransform());  // nested groups multiply
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // The child now sits under both groups, so its alpha is 0.8 x 0.5 x 0.5 = 0.2. The inner
    // object draws nothing, so the child is still item 1.
    child->GetTransform()->SetParent(inner->GetTransform());
    Frame();
    EXPECT_FLOAT_EQ(canvas->List().Items()[1].color.a, 0.2f);
}

TEST_F(UiTest, NonInteractableGroupDisablesButtonsBelow) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, 0, 0, 100, 100, &clicks);
    // The group sits on the canvas object itself, so the button is affected through an ancestor
    // and its own interactable setting is never touched.
    auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    // Ten frames of 1/60 s come to about 0.17 s, enough for the fade to end. The check after it
    // compares colours exactly and would fail halfway through.
    for (int i = 0; i < 10; ++i) Frame();  // the tint fades over 0.1 s
    EXPECT_EQ(b->GetComponent<Image>()->Tint(), b->colors.disabledColor);
    group->SetInteractable(true);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, FullScreenRaycastTargetSwallowsEveryPress) {
    Canvas* screens = MakeCanvas(0);
    int clicks = 0;
    MakeButton(screens, 0, 0, 200, 400, &clicks);
    Canvas* blockerCanvas = MakeCanvas(100);
    GameObject* blocker = CreateUIObject("Blocker", blockerCanvas->GetTransform());
    GetRect(blocker)->Stretch();
    Image* block = blocker->AddComponent<Image>();
    // A fully transparent image must still take presses: what counts is the raycast flag, not the
    // alpha.
    block->SetColor(Color::Clear());

    // All four points lie inside the 200 x 400 button, at or near its corners and in its centre,
    // so any gap in the blocker would show up as a click.
    for (Vector2 p : {Vector2(0, 0), Vector2(199, 399), Vector2(100, 200), Vector2(1, 398)}) Tap(p);
    EXPECT_EQ(clicks, 0);

    block->SetRaycastTarget(false);  // the block lifted: presses reach the button again
    Tap({100, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonTintsWhilePressedAndClicksOnlyWhenReleasedOverIt) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, 0, 0, 100, 100, &clicks);
    // Without a fade the tint reaches its target at once, so it can be compared right after the
    // frame of the press.
    b->colors.fadeDuration = 0;
    Image* img = b->GetComponent<Image>();
    Press({50, 50});
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(img->Tint(), b->colors.pressedColor);
    // The point is outside the 100 x 100 button. The button must still leave its pressed state,
    // which the return to the normal tint shows.
    Release({150, 150});  // released elsewhere: no click
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(img->Tint(), b->colors.normalColor);
    EXPECT_EQ(img->GetColor(), Color::White());  // the game's colour is left alone

    b->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 0);
    Frame();
    EXPECT_EQ(img->Tint(), b->colors.disabledColor);
}

TEST_F(UiTest, PressedObjectDestroyedBeforeReleaseIsForgotten) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0, behind = 0;
    // Both buttons fill the same square. This one is made first and so lies underneath, where the
    // release will find it once the upper one is gone.
    MakeButton(canvas, 0, 0, 200, 200, &behind);
    Button* popupButton = MakeButton(canvas, 0, 0, 200, 200, &clicks);
    Press({100, 100});
    Object::Destroy(popupButton->GetGameObject());
    for (int i = 0; i < 3; ++i) Frame();  // gone, and its memory with it
    Release({100, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behind, 0);  // the press belonged to the destroyed button
    // A fresh press and release must work as usual, which shows that no trace of the destroyed
    // button is left in the pointer state.
    Tap({100, 100});
    EXPECT_EQ(behind, 1);
}
