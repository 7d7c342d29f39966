// The screen controller: typed show on the right master canvas, hide groups, and the
// timed input block.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "game/ui/screens/GameOverViewController.h"
#include "game/ui/screens/HomeViewController.h"

using namespace Game::UI;
using uitest::Now;

namespace {

struct Controller : ::testing::Test {
    engine::app::Harness h{1080, 1920, 1.0 / 60.0};
    uitest::Scene s;
};

TEST_F(Controller, StartsWithInputFree) { EXPECT_FALSE(s.ui->GetBlockUIInput()); }

TEST_F(Controller, ANewTimedBlockReplacesTheRunningOne) {
    double start = Now();
    s.ui->BlockUIInput(3);
    h.StepSeconds(1.0);
    s.ui->BlockUIInput(1);
    EXPECT_TRUE(h.StepUntil([&] { return !s.ui->GetBlockUIInput(); }, 5.0));
    EXPECT_NEAR(Now() - start, 2.0, 1.5 / 60.0);
}

TEST_F(Controller, ClearingTheFlagDoesNotCancelTheTimer) {
    s.ui->BlockUIInput(3);
    h.StepSeconds(1.0);
    s.ui->BlockUIInput(false);
    EXPECT_FALSE(s.ui->GetBlockUIInput());
    s.ui->BlockUIInput(true);  // an untimed block meanwhile...
    h.StepSeconds(2.1);
    EXPECT_FALSE(s.ui->GetBlockUIInput());  // ...is still cleared when the old timer ends
}

TEST_F(Controller, TypedShowUsesTheMasterCanvasOfItsGroupAndChecksTheViewType) {
    s.AddCanvas<HomeViewController>(s.ui->_masterCanvas, "Home");
    s.AddCanvas<GameOverViewController>(s.ui->_popupsCanvas, "Settings");
    s.Activate();

    EXPECT_NE(s.ui->Show<HomeViewController>("Home"), nullptr);
    EXPECT_EQ(s.ui->Show<GameOverViewController>("Home"), nullptr);  // a canvas, but another view
    EXPECT_EQ(s.ui->Show<GameOverViewController>("Settings"), nullptr);  // popups aren't screens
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
    h.Step(2);
    s.ui->HideAll();
    h.Step(2);
    EXPECT_FALSE(s.ui->MasterCanvas()->AnyCanvasVisible());
    EXPECT_FALSE(s.ui->PopupsCanvas()->AnyCanvasVisible());
    EXPECT_TRUE(s.ui->GDPRCanvas()->AnyCanvasVisible());
    EXPECT_TRUE(s.ui->ExtraColorCanvas()->AnyCanvasVisible());
}

}  // namespace
