// Animator: default state, clips applied to properties, trigger-driven transitions,
// reset triggers, exit times, and a restart on re-activation.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Tweenable.h"
#include "engine/fx/Animator.h"

using namespace engine;

namespace {

// A minimal holder of an alpha value, which gives the clips something to drive on the finger
// object and lets the tests read the result directly.
class Fade : public Component, public IAlphaProperty {
public:
    float alpha = 1;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Each call builds a fresh controller, so a test can add transitions without affecting another.
// The two clips move x in separate ranges, 0 to 10 and 100 to 110, so the position alone tells
// which state is playing.
std::shared_ptr<AnimatorController> HandController() {
    auto idle = std::make_shared<AnimationClip>();
    // Keys are pairs of time and value. The empty path targets the animator's own object, while
    // "finger" in the other clip names a child.
    idle->Add("", AnimatedProperty::PositionX, {{0, 0}, {1, 10}});
    auto last = std::make_shared<AnimationClip>();
    last->Add("", AnimatedProperty::PositionX, {{0, 100}, {1, 110}});
    last->Add("finger", AnimatedProperty::Alpha, {{0, 0}, {1, 1}});
    last->Add("finger", AnimatedProperty::RotationZ, {{0, 0}, {1, 90}});
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", idle);
    c->AddState("LastStage", last);
    c->AddTransition("Idle", "LastStage", "LastStage");
    c->AddTransition("LastStage", "Idle", "Back");
    c->defaultState = "Idle";
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        hand = GameObject::Create("hand");
        finger = GameObject::Create("finger", hand->GetTransform())->AddComponent<Fade>();
        animator = hand->AddComponent<Animator>();
        animator->controller = HandController();
        hand->SetActive(false);
        hand->SetActive(true);  // the controller was set after enabling: start over
    }
    void Frames(int n) {
        // Ten frames make one second, the length of both clips.
        for (int i = 0; i < n; ++i) rt.Step(0.1);
    }
    float X() const { return hand->GetTransform()->LocalPosition().x; }
    // The runtime is built with the fixture, before SetUp creates any object. The pointers below
    // are plain views that the fixture never deletes.
    Runtime rt;
    GameObject* hand = nullptr;
    Fade* finger = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, PlaysTheDefaultStateClip) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    Frames(5);
    EXPECT_NEAR(X(), 5, 1e-4);
    // Twelve frames are 1.2 seconds. The one-second clip wraps to 0.2, where x is 2.
    Frames(7);  // looping clip wraps
    EXPECT_NEAR(X(), 2, 1e-3);
}

TEST_F(AnimatorTest, TriggerSwitchesStateAndIsConsumed) {
    Frames(2);
    animator->SetTrigger("LastStage");
    // The switch happens during the next step, which also clears the trigger.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "LastStage");
    EXPECT_FALSE(animator->GetTrigger("LastStage"));
    // The new clip starts from zero on the frame of the switch, so five more frames reach 0.5
    // seconds: x is 100 + 5, alpha 0.5 and the angle 45.
    Frames(5);
    EXPECT_NEAR(X(), 105, 1e-3);
    EXPECT_NEAR(finger->alpha, 0.5f, 1e-4);
    EXPECT_NEAR(finger->GetTransform()->LocalEulerAngles().z, 45, 1e-3);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingSwitch) {
    animator->SetTrigger("LastStage");
    animator->ResetTrigger("LastStage");
    Frames(3);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Back");  // a trigger no transition from here uses stays pending
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_TRUE(animator->GetTrigger("Back"));
}

TEST_F(AnimatorTest, ExitTimeTransitionAndRestartOnActivation) {
    auto c = HandController();
    // With an empty trigger name, this transition depends on the exit time alone.
    AnimatorTransition& t = c->AddTransition("LastStage", "Idle", "");
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    animator->controller = c;
    animator->Play("LastStage");
    // Four frames reach 0.4 of the one-second clip, short of the exit time of 0.5. The fifth frame
    // gets there and the state changes.
    Frames(4);
    EXPECT_EQ(animator->CurrentStateName(), "LastStage");
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");

    animator->Play("LastStage");
    // The trigger is left pending on purpose: re-activation must drop it along with the current
    // state.
    animator->SetTrigger("Back");
    hand->SetActive(false);
    hand->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetTrigger("Back"));
}
