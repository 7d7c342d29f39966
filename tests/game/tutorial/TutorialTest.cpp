// The tutorial hints: hidden at creation, the hand's grow and shrink, its last-stage
// animation trigger, and the peel hint switching at once.
#include "PiecesFixture.h"
#include "engine/fx/Animator.h"
#include "game/gameplay/tutorial/TutorialController.h"

namespace pieces_test {
namespace {

class TutorialTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        Build();
    }
    Game::Gameplay::Tutorial::TutorialController* tutorial() { return pieces.Tutorial; }
    engine::GameObject* hand() { return tutorial()->_firstLevelTutorialGO.Get(); }
    engine::Animator* animator() { return tutorial()->_firstLevelTutorialAnimator.Get(); }
    float HandScale() { return hand()->GetTransform()->LocalScale().x; }
};

TEST_F(TutorialTest, BothHintsAreHiddenAtCreation) {
    EXPECT_FALSE(hand()->ActiveSelf());
    EXPECT_FALSE(tutorial()->_peelTutorialGO->ActiveSelf());
    EXPECT_FALSE(tutorial()->FirstLevelTutorialActive);
    EXPECT_FALSE(tutorial()->PeelTutorialActive);
}

TEST_F(TutorialTest, HandGrowsInAndPlaysTheAnimationTheStageAsksFor) {
    tutorial()->SetFirstLevelTutorialActive(true, true);
    EXPECT_TRUE(tutorial()->FirstLevelTutorialActive);
    EXPECT_TRUE(hand()->ActiveSelf());
    EXPECT_FLOAT_EQ(HandScale(), 0.0f);
    harness->StepSeconds(0.25);
    EXPECT_FLOAT_EQ(HandScale(), 1.0f);
    EXPECT_TRUE(animator()->IsInState("LastStage"));

    // Shown again for a stage that is not the last: the trigger is reset and the normal
    // animation plays.
    tutorial()->SetFirstLevelTutorialActive(true, false);
    harness->Step();
    EXPECT_FALSE(animator()->GetTrigger("LastStage"));
    EXPECT_TRUE(animator()->IsInState("Spray"));
    harness->StepSeconds(0.25);
    EXPECT_TRUE(animator()->IsInState("Spray"));
}

TEST_F(TutorialTest, HidingAlwaysShrinksFromFullSizeThenDeactivates) {
    tutorial()->SetFirstLevelTutorialActive(true, false);
    harness->StepSeconds(0.25);
    for (int round = 0; round < 2; ++round) {
        tutorial()->SetFirstLevelTutorialActive(false, false);
        EXPECT_FALSE(tutorial()->FirstLevelTutorialActive) << "the flag changes at once";
        EXPECT_EQ(hand()->ActiveSelf(), round == 0) << "an already hidden hand stays inactive";
        EXPECT_FLOAT_EQ(HandScale(), 1.0f) << "round " << round << " starts from full size";
        harness->StepSeconds(0.1);
        EXPECT_GT(HandScale(), 0.0f);
        EXPECT_LT(HandScale(), 1.0f);
        harness->StepSeconds(0.15);
        EXPECT_FALSE(hand()->ActiveSelf()) << round;
        EXPECT_FLOAT_EQ(HandScale(), 0.0f) << round;
    }
}

TEST_F(TutorialTest, PeelHintSwitchesAtOnce) {
    tutorial()->SetPeelTutorialActive(true);
    EXPECT_TRUE(tutorial()->PeelTutorialActive);
    EXPECT_TRUE(tutorial()->_peelTutorialGO->ActiveSelf());
    tutorial()->SetPeelTutorialActive(false);
    EXPECT_FALSE(tutorial()->_peelTutorialGO->ActiveSelf());
}

}  // namespace
}  // namespace pieces_test
