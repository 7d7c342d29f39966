// The framework button: input blocking around a press, the squeeze timing, sound and
// haptic feedback, and the idle animation around the squeeze.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/screens/HomeViewController.h"

using namespace BUI;
using uitest::Now;

namespace {

// A single button on a shown "Home" canvas, with a handler that counts its actions and notes the
// time of the last one. Tests add their own OnClick handlers beside it. Preferences are opened
// before the harness and scene are made and closed after both are gone.
struct Buttons : ::testing::Test {
    uitest::PrefsFolder prefs;
    engine::app::Harness h{1080, 1920, 1.0 / 60.0};
    uitest::Scene s;
    UIButton* button = nullptr;
    int clicks = 0;
    double clickedAt = -1;

    void SetUp() override {
        // The recorded haptic calls are shared by the whole process, so those of an earlier test
        // are dropped first.
        Haptics::ClearCalls();
        auto* view = s.AddCanvas<Game::UI::HomeViewController>(s.ui->_masterCanvas, "Home");
        engine::GameObject* go = engine::ui::CreateUIObject("Play", view->GetTransform());
        go->AddComponent<engine::ui::Image>();
        go->AddComponent<engine::ui::Button>();
        button = go->AddComponent<UIButton>();
        button->OnClick += [this] {
            ++clicks;
            clickedAt = Now();
        };
        s.ui->_blockInputImage->SetRaycastTarget(false);
        // The button must be in place before this, as activating the masters is what brings the
        // canvas and its children to life.
        s.Activate();
        s.ui->Show("Home");
        h.Step(2);
    }
    // Fires the engine button's event directly, with no pointer or raycast. The overlay can't stop
    // such a press, so ignoring it while input is blocked is up to UIButton itself.
    void Press() { button->GetButton()->onClick.Invoke(); }
    float ScaleX() const { return button->GetTransform()->LocalScale().x; }
};

// The scale is down to 0.8 at 0.15 s and back at 1 when the action runs at 0.3 s; input stays
// blocked for another 0.45 s.
TEST_F(Buttons, SqueezeRunsTheActionAt0_3sAndFreesInputAt0_75s) {
    button->OnClickAnimation = UIButton::OnClickAnimationType::Scale;
    double start = Now();
    Press();
    EXPECT_TRUE(s.ui->GetBlockUIInput());
    EXPECT_EQ(clicks, 0);
    h.StepSeconds(0.15);
    EXPECT_NEAR(ScaleX(), 0.8f, 0.01f);
    ASSERT_TRUE(h.StepUntil([&] { return clicks == 1; }, 1.0));
    EXPECT_NEAR(clickedAt - start, 0.3, 1.5 / 60.0);
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    EXPECT_EQ(button->ElementState, UIElement::State::Idle);
    ASSERT_TRUE(h.StepUntil([&] { return !s.ui->GetBlockUIInput(); }, 1.0));
    EXPECT_NEAR(Now() - start, 0.75, 1.5 / 60.0);
}

TEST_F(Buttons, APressWhileInputIsBlockedIsIgnoredEntirely) {
    button->OnClickAnimation = UIButton::OnClickAnimationType::Scale;
    Press();
    // 0.5 s falls between the action at 0.3 s and the freeing of input at 0.75 s, so the second
    // press meets a block with the first action already done.
    h.StepSeconds(0.5);
    Haptics::ClearCalls();
    Press();
    // A second action would have come at 0.5 + 0.3 = 0.8 s, well within this wait.
    h.StepSeconds(1.0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Haptics::Calls().empty());
}

// OnClickAnimation keeps its default here. No frame is stepped, so block, action and release all
// happen inside the one Invoke.
TEST_F(Buttons, WithoutAnimationTheActionRunsWithinThePressAndInputIsFreedAfterIt) {
    bool blockedDuringAction = false;
    button->OnClick += [&] { blockedDuringAction = s.ui->GetBlockUIInput(); };
    Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(blockedDuringAction);
    EXPECT_FALSE(s.ui->GetBlockUIInput());
}

TEST_F(Buttons, HapticTapFollowsTheVibrationSetting) {
    struct Case {
        bool vibration;
        size_t taps;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        PrefsManager::Vibrations::Set_VibrationsEnabled(c.vibration);
        Haptics::ClearCalls();
        int before = clicks;
        // The second round's press counts without any stepping because an unanimated press has
        // already freed input when it returns.
        Press();
        EXPECT_EQ(Haptics::Calls().size(), c.taps);
        EXPECT_EQ(clicks, before + 1);
    }
}

TEST_F(Buttons, ASoundWithoutMasterCanvasIsReportedAndThePressGoesOn) {
    button->MasterCanvas = nullptr;
    // The clip only has to be present for the press to try to play it; its 64 samples are silent.
    button->OnClickAudioClip = engine::AudioClip::Create("click", 1, 44100, std::vector<float>(64, 0.0f));
    Press();
    EXPECT_TRUE(h.Logs().Contains("Master Canvas is not assigned on UI Element: Play", engine::LogLevel::Error));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Buttons, APulsingButtonSnapsToRestSqueezesAndPulsesAgainBeforeItsAction) {
    button->OnClickAnimation = UIButton::OnClickAnimationType::Scale;
    button->EnableIdleAnimation = true;
    button->IdleAnimation = UIElement::IdleAnimationType::Pulsing;
    button->StartIdleAnimation();
    h.StepSeconds(0.1);
    ASSERT_GT(ScaleX(), 1.0f);
    bool pulsingAtAction = false;
    // Read inside the handler, since the state at the moment of the action is what matters.
    button->OnClick += [&] { pulsingAtAction = button->IsAnimatingIdle(); };
    Press();
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);  // back to the rest pose at once
    h.StepSeconds(0.15);
    // A squeeze starting from a pulse of 1.05 would reach 0.84, outside the tolerance.
    EXPECT_NEAR(ScaleX(), 0.8f, 0.01f);  // squeezed from the rest pose
    // 0.15 + 0.2 = 0.35 s, just past the action at 0.3 s.
    h.StepSeconds(0.2);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(pulsingAtAction);
}

}  // namespace
