// Leaving a level while one of its stages ends, through the settings popup's Home and
// Levels, on the shipped scene: nothing of the level left behind may finish it, show
// over the next screen or paint into the next level.
#include "tests/game/states/FlowFixture.h"

#include <filesystem>

#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/mediation/MediationSdk.h"

using namespace flow_test;
using PM = PrefsManager;

namespace {

// Runs one scenario eight times, once for each pairing of a phase with an exit. ReachPhase plays
// the first level until the wanted moment, Tap opens the settings popup and leaves through it, and
// the test body then checks the screen arrived at and the level opened next. Preferences and
// mediation defaults are set before the launch, and ReachPhase has to stop while the phase is
// still running, because the taps that follow spend game time too.
enum class Phase { Pause, PeelBetweenStages, LastStencilWaiting, SuccessDelay };
const char* Name(Phase p) {
    switch (p) {
        case Phase::Pause: return "the pause after a stage";
        case Phase::PeelBetweenStages: return "a peel between stages";
        case Phase::LastStencilWaiting: return "the last stencil waiting";
        case Phase::SuccessDelay: return "the success delay";
    }
    return "";
}

struct Leaving {
    Phase phase;
    bool home;  // through Home, else through Levels
};

class LeavingMidStageTest : public FlowTest, public ::testing::WithParamInterface<Leaving> {
protected:
    // The mediation defaults are static and outlive the fixture, so they are reset here, which
    // also runs when an assertion ends the test body early.
    void TearDown() override {
        platform::mediation::MediationSdk::SetDefaultSettings({});
        FlowTest::TearDown();
    }
    // Each tap also steps 1.2 s, time that counts against the phase under test. A path that isn't
    // found fails the test but returns from this helper only.
    void Tap(BUI::UIMasterCanvas* master, const std::string& path) {
        engine::Transform* t = master->GetTransform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        TapObject(t->GetGameObject());
        harness->StepSeconds(1.2);
    }
    // Plays the first level up to the phase.
    void ReachPhase(Phase phase) {
        EndStage();
        ASSERT_TRUE(Gameplay()->CurrentPicture()->CanGoNextTemplate()) << "the first level needs two stages";
        if (phase == Phase::Pause) {
            harness->StepSeconds(0.5);
            return;
        }
        if (phase == Phase::PeelBetweenStages) {
            auto* peel = Game::Core::GameEngine::RemoveCompletedTemplateManager();
            // The curl controller being set is the sign that the peel has begun, so the wait is on
            // that and not on a fixed time.
            ASSERT_TRUE(harness->StepUntil([peel] { return bool(peel->CurlEffectController); }, 3.0));
            harness->StepSeconds(0.1);
            return;
        }
        while (Gameplay()->CurrentPicture()->CanGoNextTemplate()) EndStage();
        if (phase == Phase::LastStencilWaiting) {
            ASSERT_TRUE(harness->StepUntil([this] { return HemWaiting(); }, 10.0));
            return;
        }
        // The last stencil peels by itself (a peel by hand blocks the interface for longer
        // than the success delay lasts); the settings popup is opened while it peels.
        auto* peel = Game::Core::GameEngine::RemoveCompletedTemplateManager();
        ASSERT_TRUE(harness->StepUntil([peel] { return bool(peel->CurlEffectController); }, 3.0));
    }
    Game::Gameplay::Player::DragMouseMove* Can() { return Player()->SprayDragMouseMove(); }
    // Being active is not enough: a can whose body is scaled to 0.05 or less counts as hidden.
    bool CanShows() {
        auto* body = Can()->_objToRotate.Get();
        return Can()->GetGameObject()->ActiveInHierarchy() && body && body->LocalScale().x > 0.05f;
    }
};

TEST_P(LeavingMidStageTest, LeavesNothingBehind) {
    const Phase phase = GetParam().phase;
    const bool home = GetParam().home;
    SCOPED_TRACE(::testing::Message() << (home ? "Home" : "Levels") << " during " << Name(phase));
    PM::Level::Set_MaxReachedLevelIndex(3);  // level 1 is open in the level select
    platform::mediation::MediationSettings mediation;
    mediation.InitDelay = 0.1f;
    if (phase == Phase::SuccessDelay) mediation.RemoteVariables["peel"] = "0";
    platform::mediation::MediationSdk::SetDefaultSettings(mediation);
    LaunchAndPin();
    ReachPhase(phase);
    // A fatal assertion inside ReachPhase returns only from ReachPhase, so without this check the
    // test would go on in the wrong phase.
    if (HasFatalFailure()) return;
    // Held through a Ref and tested before its use at the end, as the old picture may be gone by
    // then; its stage index is copied now to compare against.
    engine::Ref<Game::Gameplay::Picture::PictureController> left(Gameplay()->CurrentPicture());
    const int leftStage = left->CurrentStageIndex;

    Tap(UI()->MasterCanvas(), "Gameplay/SettingsButton");
    ASSERT_EQ(Visible(UI()->PopupsCanvas()), "Settings");
    // The popup was opened during the last peel, so the state still has to change. The moment
    // wanted lies after SuccessState is entered and before its screen replaces Gameplay.
    if (phase == Phase::SuccessDelay) {
        ASSERT_TRUE(harness->StepUntil([this] { return StateName() == "SuccessState"; }, 5.0));
        ASSERT_EQ(Visible(UI()->MasterCanvas()), "Gameplay") << "the success screen is already in";
    }
    Tap(UI()->PopupsCanvas(), home ? "Settings/Panel/Home" : "Settings/Panel/Levels");
    harness->StepSeconds(4.0);  // long enough for any left-over step to come due
    if (home) {
        EXPECT_EQ(StateName(), "HomeState");
        EXPECT_EQ(Visible(UI()->MasterCanvas()), "Home");
        EXPECT_FALSE(CanShows()) << "a spray can on the home screen";
    } else {
        EXPECT_EQ(Visible(UI()->MasterCanvas()), "LevelSelect");
    }
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
    // SuccessDelay is left out because SuccessState was already entered before the exit was
    // tapped.
    if (phase != Phase::SuccessDelay) {
        EXPECT_FALSE(PM::Level::Get_FinishedFirstLevel()) << "the level was recorded as finished";
        EXPECT_FALSE(std::filesystem::exists(Game::Core::LevelsManager::SnapshotFilePath(0)));
        EXPECT_NE(StateName(), "SuccessState");
    }

    // Another level from the level select.
    if (home) {
        Tap(UI()->MasterCanvas(), "Home/SettingsButton");
        Tap(UI()->PopupsCanvas(), "Settings/Panel/Levels");
    }
    Tap(UI()->MasterCanvas(), "LevelSelect/Panel/Viewport/Content/Level_1");
    ASSERT_EQ(StateName(), "GameplayState");
    ASSERT_TRUE(harness->StepUntil([this] { return Player()->AllowInput; }, 10.0)) << "stencil never pinned";
    // Gives late steps of the old level time to reach the new one before the checks.
    harness->StepSeconds(3.0);
    auto* picture = Gameplay()->CurrentPicture();
    ASSERT_NE(picture, left.Get());
    EXPECT_EQ(Data().CurrentLevel->Index(), 1);
    EXPECT_EQ(picture->CurrentStageIndex, 0);
    ASSERT_NE(Gameplay()->CurrentTemplate(), nullptr);
    EXPECT_TRUE(Gameplay()->CurrentTemplate()->GetTransform()->IsChildOf(picture->GetTransform()))
        << "the stencil showing is not the new picture's";
    const engine::Color stage = picture->CurrentStageColor();
    // Picture, shared data and can must agree on the colour; a stale write from the old level
    // would set one apart.
    EXPECT_EQ(Data().CurrentTemplateColor, stage);
    EXPECT_EQ(Can()->_color.Get()->GetColor(), stage) << "the can sprays another colour";
    if (left) EXPECT_EQ(left->CurrentStageIndex, leftStage) << "the level left went on";
    EXPECT_TRUE(Player()->AllowInput);
    EXPECT_EQ(Visible(UI()->MasterCanvas()), "Gameplay");
}

const Leaving EVERY_WAY_OUT[] = {
    {Phase::Pause, true},
    {Phase::Pause, false},
    {Phase::PeelBetweenStages, true},
    {Phase::PeelBetweenStages, false},
    {Phase::LastStencilWaiting, true},
    {Phase::LastStencilWaiting, false},
    {Phase::SuccessDelay, true},
    {Phase::SuccessDelay, false},
};
std::string CaseName(const ::testing::TestParamInfo<Leaving>& info) {
    // Indexed by the enum's value, so the order must match Phase: SuccessDelay is 3, giving
    // "SuccessDelay_Levels" when home is false. Test names allow no spaces, which rules out Name's
    // texts.
    static const char* phases[] = {"Pause", "PeelBetweenStages", "LastStencilWaiting", "SuccessDelay"};
    return std::string(phases[static_cast<int>(info.param.phase)]) + (info.param.home ? "_Home" : "_Levels");
}
INSTANTIATE_TEST_SUITE_P(EveryStageEnd, LeavingMidStageTest, ::testing::ValuesIn(EVERY_WAY_OUT), CaseName);

}  // namespace
