// The diagnostics overlay's two hidden gestures on the gameplay screen: 21 taps with
// gaps under 3 s on the level label show the values for 5 s; on the stage bar they open
// the mediation debugger and unlock everything.
#include "MenusFixture.h"
#include "game/analytics/overlay/DiagnosticsLabel.h"
#include "game/rewards/ProgressBar.h"
#include "game/ui/screens/GameplayViewController.h"

namespace menus_test {
namespace {

// Launches the game, brings up the gameplay screen and finds the two tap targets and the label. A
// failed assertion in SetUp keeps the test body from running, so the tests use these pointers
// unchecked.
class DiagnosticsTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Launch();
        UI()->Show("Gameplay");
        harness->StepSeconds(1.0);
        auto* view = UI()->MasterCanvas()->GetGameObject()->GetComponentInChildren<Game::UI::GameplayViewController>(
            true);
        ASSERT_NE(view, nullptr);
        level = view->_levelText->GetGameObject();
        bar = view->LevelProgressBar()->GetGameObject();
        label = engine::FindObjectOfType<Game::Analytics::DiagnosticsLabel>(true);
        ASSERT_NE(label, nullptr);
    }
    // The gap runs from tap to tap, so two frames are taken off the wait for the tap itself. There
    // is no wait before the first tap; the caller sets its distance from earlier ones.
    void Taps(engine::GameObject* go, int count, double gap) {
        for (int i = 0; i < count; ++i) {
            if (i > 0) harness->StepSeconds(gap - 2 * harness->Dt());
            TapObject(go);
        }
    }
    engine::GameObject* level = nullptr;
    engine::GameObject* bar = nullptr;
    Game::Analytics::DiagnosticsLabel* label = nullptr;
};

TEST_F(DiagnosticsTest, TwentyOneTapsOnTheLevelLabelShowTheValuesForFiveSeconds) {
    struct Case {
        const char* name;
        int before;  // taps, then a pause
        double pause;
        int after;  // taps after the pause
        bool shown;
    };
    // Both pause cases make 21 taps in all, so only the length of the pause decides. After 3.1 s
    // just the last 11 count; after 2.5 s all 21 do.
    const Case cases[] = {
        {"21 taps 2.9 s apart", 21, 0, 0, true},
        {"20 taps", 20, 0, 0, false},
        {"a 3 s pause restarts the count", 10, 3.1, 11, false},
        {"a 2.5 s pause keeps it", 10, 2.5, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taps(level, c.before, 2.9);
        if (c.after) {
            harness->StepSeconds(c.pause - 2 * harness->Dt());
            Taps(level, c.after, 0.2);
        }
        harness->Step();
        EXPECT_EQ(label->LabelShown(), c.shown);
        if (c.shown) {
            // The label is checked at about 4.8 and 5.1 s, either side of its five seconds.
            harness->StepSeconds(4.8);
            EXPECT_TRUE(label->LabelShown());
            harness->StepSeconds(0.3);
            EXPECT_FALSE(label->LabelShown());
        }
        // Without this wait the 20 taps of the second case would carry over, and the next case's
        // first tap would be the 21st.
        harness->StepSeconds(3.5);  // lets any count run out
    }
}

TEST_F(DiagnosticsTest, TwentyOneTapsOnTheStageBarUnlockEverything) {
    Taps(bar, 20, 1.0);
    harness->Step();
    EXPECT_EQ(CountCalls("ShowMediationDebugger"), 0);
    EXPECT_EQ(PrefsManager::Level::Get_MaxReachedLevelIndex(), 1);
    // A single tap brings no wait of its own, so it follows the first 20 closely and completes the
    // count.
    Taps(bar, 1, 1.0);
    harness->Step();
    EXPECT_EQ(CountCalls("ShowMediationDebugger"), 1);
    EXPECT_EQ(PrefsManager::Level::Get_MaxReachedLevelIndex(), 173);
    EXPECT_TRUE(PrefsManager::ExtraColor::AllAvailablePatternsUnlocked());
    // The stage bar's gesture must not set off the level label's one.
    EXPECT_FALSE(label->LabelShown());
}

}  // namespace
}  // namespace menus_test
