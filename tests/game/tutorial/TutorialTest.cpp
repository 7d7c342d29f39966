// The tutorial hints: hidden at creation, the hand's grow and shrink, its last-stage
// animation trigger, and the peel hint switching at once, at the folded corner and out of
// the way of the sheet.
#include "PiecesFixture.h"
#include "engine/fx/Animator.h"
#include "game/scene/gameplay/GameplayLayout.h"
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

// The sheet comes off from the canvas's lower left corner along the peel paths: the hint
// sits there, its arrow points that way, its hand drags that way, and both step aside
// while a finger is down (on the first levels the hint stays up during the peel).
TEST_F(TutorialTest, PeelHintShowsTheDragFromTheFoldedCornerAndStepsAsideWhileTouched) {
    tutorial()->SetPeelTutorialActive(true);
    harness->Step();
    engine::GameObject* hint = tutorial()->_peelTutorialGO.Get();
    engine::Vector3 corner = CanvasMin();
    EXPECT_LT(glm::distance(engine::Vector2(hint->GetTransform()->Position()), engine::Vector2(corner)), 1.0f);

    auto path = Game::Scene::GameplayLayout::LoadDefault().Points("/Peel/Paths/0");
    ASSERT_GE(path.size(), 3u);
    const engine::Vector2 peel = glm::normalize(path[2] - path[0]);
    engine::GameObject *arrow = nullptr, *hand = nullptr;
    for (auto* child : hint->GetTransform()->Children()) {
        if (child->GetGameObject()->name == "Arrow") arrow = child->GetGameObject();
        if (child->GetGameObject()->name == "Hand") hand = child->GetGameObject();
    }
    ASSERT_TRUE(arrow && hand);
    const engine::Vector2 pointing = glm::normalize(engine::Vector2(arrow->GetTransform()->Right()));
    EXPECT_GT(glm::dot(pointing, peel), std::cos(20.0f * engine::Deg2Rad)) << "the arrow points the way of the drag";

    engine::Vector2 start(hand->GetTransform()->Position()), farthest = start;
    for (int i = 0; i < 120; ++i) {
        harness->Step();
        engine::Vector2 p(hand->GetTransform()->Position());
        if (glm::distance(p, start) > glm::distance(farthest, start)) farthest = p;
    }
    EXPECT_GT(glm::distance(farthest, start), 2.0f) << "the hand drags";
    EXPECT_GT(glm::dot(glm::normalize(farthest - start), peel), std::cos(20.0f * engine::Deg2Rad));

    harness->Press(10, 10);
    harness->Step();
    EXPECT_FALSE(arrow->ActiveSelf());
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_TRUE(hint->ActiveSelf()) << "the hint itself stays on, as the tutorial left it";
    harness->Release();
    harness->Step(2);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_TRUE(hand->ActiveSelf());
}

}  // namespace
}  // namespace pieces_test
