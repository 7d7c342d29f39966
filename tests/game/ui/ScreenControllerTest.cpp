// The screen controller: typed show on the right master canvas, hide groups, and the
// timed input block.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "game/ui/screens/GameOverViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace Game::UI;
using uitest::Now;

namespace {

// Each test gets a fresh engine and a fresh UI. The harness is declared before the scene, so it
// exists when Scene's constructor asks for the current Runtime, and it is destroyed after the
// scene. Time moves only when a test steps the harness, in frames of 1/60 s.
struct Controller : ::testing::Test {
    engine::app::Harness h{1080, 1920, 1.0 / 60.0};
    uitest::Scene s;
};

// Scene builds the overlay image with its raycast target on, and the controller must still report
// input as free.
TEST_F(Controller, StartsWithInputFree) { EXPECT_FALSE(s.ui->GetBlockUIInput()); }

// The second block starts 1 s in and lasts 1 s, so input is free at 1 + 1 = 2 s, not at the 3 s of
// the first block.
TEST_F(Controller, ANewTimedBlockReplacesTheRunningOne) {
    double start = Now();
    s.ui->BlockUIInput(3);
    h.StepSeconds(1.0);
    s.ui->BlockUIInput(1);
    // The 5 s limit lies beyond the old timer's end, so a block that wrongly ran to 3 s would
    // still fail on the time below.
    EXPECT_TRUE(h.StepUntil([&] { return !s.ui->GetBlockUIInput(); }, 5.0));
    EXPECT_NEAR(Now() - start, 2.0, 1.5 / 60.0);
}

TEST_F(Controller, ClearingTheFlagDoesNotCancelTheTimer) {
    s.ui->BlockUIInput(3);
    h.StepSeconds(1.0);
    // The argument's type picks the meaning: a number is a block in seconds, a bool sets the flag
    // at once.
    s.ui->BlockUIInput(false);
    EXPECT_FALSE(s.ui->GetBlockUIInput());
    s.ui->BlockUIInput(true);  // an untimed block meanwhile...
    // 1.0 + 2.1 = 3.1 s, just past the end of the 3 s timer.
    h.StepSeconds(2.1);
    EXPECT_FALSE(s.ui->GetBlockUIInput());  // ...is still cleared when the old timer ends
}

TEST_F(Controller, TypedShowUsesTheMasterCanvasOfItsGroupAndChecksTheViewType) {
    s.AddCanvas<HomeViewController>(s.ui->_masterCanvas, "Home");
    s.AddCanvas<GameOverViewController>(s.ui->_popupsCanvas, "Settings");
    s.Activate();

    EXPECT_NE(s.ui->Show<HomeViewController>("Home"), nullptr);
    EXPECT_EQ(s.ui->Show<GameOverViewController>("Home"), nullptr);      // a canvas, but another view
    EXPECT_EQ(s.ui->Show<GameOverViewController>("Settings"), nullptr);  // popups aren't screens
    // The null for "Settings" comes from the name lookup on the screens' master, while the one for
    // "Home" above comes from the view type.
    EXPECT_TRUE(h.Logs().Contains("Couldn't find canvas by name: Settings", engine::LogLevel::Error));
    EXPECT_NE(s.ui->ShowPopup<GameOverViewController>("Settings"), nullptr);
    EXPECT_TRUE(s.ui->MasterCanvas()->AnyCanvasVisible());
    EXPECT_TRUE(s.ui->PopupsCanvas()->AnyCanvasVisible());
}

TEST_F(Controller, HideAllLeavesTheConsentAndExtraColourCanvasesUp) {
    s.AddCanvas<HomeViewController>(s.ui->_masterCanvas, "Home");
    s.AddCanvas<HomeViewController>(s.ui->_popupsCanvas, "Settings");
    s.AddCanvas<HomeViewController>(s.ui->_gdprCanvas, "GDPR");
    s.AddCanvas<HomeViewController>(s.ui->_extraColorCanvas, "ExtraColors");
    s.Activate();
    s.ui->Show("Home");
    s.ui->ShowPopup<HomeViewController>("Settings");
    s.ui->ShowGDPR<HomeViewController>("GDPR");
    s.ui->ShowExtraColor<HomeViewController>("ExtraColors");
    // Two frames are enough for showing and hiding here, since AddCanvas puts no animated elements
    // on a canvas.
    h.Step(2);
    s.ui->HideAll();
    h.Step(2);
    EXPECT_FALSE(s.ui->MasterCanvas()->AnyCanvasVisible());
    EXPECT_FALSE(s.ui->PopupsCanvas()->AnyCanvasVisible());
    EXPECT_TRUE(s.ui->GDPRCanvas()->AnyCanvasVisible());
    EXPECT_TRUE(s.ui->ExtraColorCanvas()->AnyCanvasVisible());
}

}  // namespace

#include "game/ui/screens/GameplayViewController.h"
#include "game/ui/screens/SuccessViewController.h"

namespace {

TEST_F(Controller, LevelCaptionsShowTheOneBasedNumber) {
    auto* view = s.AddCanvas<GameplayViewController>(s.ui->_masterCanvas, "Gameplay");
    view->_levelText = engine::ui::CreateUIObject("Level", view->GetTransform())->AddComponent<engine::ui::Text>();
    // std::pair turns each literal into a const char*, so both entries have one type although the
    // texts differ in length.
    for (auto [index, text] : {std::pair{0, "LEVEL 1"}, std::pair{172, "LEVEL 173"}}) {
        view->UpdateLevelText(index);
        EXPECT_EQ(view->_levelText->GetText(), text);
    }
}

// The master canvas is never activated here, so the fade has to run under an inactive parent.
TEST_F(Controller, NextLevelButtonIsPressableOnlyAfterItsFadeAt1_5s) {
    auto* view = s.AddCanvas<SuccessViewController>(s.ui->_masterCanvas, "Success");
    engine::GameObject* next = engine::ui::CreateUIObject("Next", view->GetTransform());
    view->_nextLevelButtonImage = next->AddComponent<engine::ui::Image>();
    view->_nextLevelButton = next->AddComponent<engine::ui::Button>();
    view->HideNextLevelButton();
    EXPECT_FALSE(view->_nextLevelButton->Interactable());
    EXPECT_EQ(view->_nextLevelButtonImage->GetColor(), engine::Color(1, 1, 1, 0));
    double start = Now();
    view->ShowNextLevelButton();
    // At 1.3 s the image is already partly visible but the button is still locked: visibility and
    // interactability change separately.
    h.StepSeconds(1.3);
    EXPECT_FALSE(view->_nextLevelButton->Interactable());
    EXPECT_GT(view->_nextLevelButtonImage->GetColor().a, 0.0f);
    ASSERT_TRUE(h.StepUntil([&] { return view->_nextLevelButton->Interactable(); }, 1.0));
    EXPECT_NEAR(Now() - start, 1.5, 1.5 / 60.0);
    EXPECT_FLOAT_EQ(view->_nextLevelButtonImage->GetColor().a, 1.0f);
}

}  // namespace
