// Spray input through the harness: when touches raise the input events, the haptic
// ticks, the can following the finger, flying home, its stage-end landing, colour change
// and labels.
#include "PiecesFixture.h"
#include "engine/core/Time.h"
#include "game/gameplay/background/BackgroundController.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/gameplay/player/PlayerController.h"

namespace pieces_test {
namespace {

using Game::Gameplay::Player::DragMouseMove;
using LabelState = DragMouseMove::LabelState;

// Starts each test with a can that has not sprayed yet, input allowed and two counters fed by the
// player's events. The tests then press, move or release a touch, step whole frames and compare
// the counters, the recorded haptic calls and the can's own state. Nothing moves between steps, so
// a check straight after a call sees what that call did at once.
class SprayInputTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        // A tall phone's screen at a third of the reference size: the touches are given in
        // world units, and no pixel is checked, while the pixel count sets a frame's cost.
        Build(360, 780);
        SetVibration(true);
        // The easel gets 1.1 s of game time before input is allowed and the counters are attached,
        // so nothing raised in that time is counted.
        pieces.Background->PrepareEasel(nullptr);
        harness->StepSeconds(1.1);
        player()->AllowInput = true;
        player()->OnInput.Add([this] { ++inputs; });
        player()->OnReleaseInput.Add([this] { ++releases; });
        // Drops the haptic calls recorded during the setup; a test counts its own from zero.
        Haptics::ClearCalls();
    }
    Game::Gameplay::Player::PlayerController* player() const { return pieces.Player; }
    DragMouseMove* can() const { return pieces.SprayCan; }
    engine::Vector2 Inside() const { return {CanvasCenter().x, CanvasCenter().y - 2}; }
    engine::Vector3 Home() const { return can()->HomePosition(); }
    // Sprays at one point for the given time, then lifts the finger.
    void Spray(double seconds, engine::Vector2 at) {
        // The extra frame after the release lets the player see the lifted finger before the
        // caller goes on, so waits that follow start from a finished touch.
        Press(at);
        harness->StepSeconds(seconds);
        harness->Release();
        harness->Step();
    }
    int inputs = 0, releases = 0;
};

TEST_F(SprayInputTest, InputIsRaisedOnlyInsideTheCanvasAndBelowItsTopMargin) {
    const float top = CanvasMax().y, left = CanvasMin().x, right = CanvasMax().x, bottom = CanvasMin().y;
    const float x = CanvasCenter().x;
    // The cases bracket each limit closely: the top margin lies between 2.9 and 3.1 units below
    // the canvas top, while the other three edges have no margin, as 0.01 above the lower one
    // still sprays.
    struct Case {
        const char* what;
        engine::Vector2 at;
        bool sprays;
    } cases[] = {
        {"middle", {x, CanvasCenter().y}, true},
        {"3.1 below the top", {x, top - 3.1f}, true},
        {"2.9 below the top", {x, top - 2.9f}, false},
        {"on the lower edge", {x, bottom + 0.01f}, true},
        {"below the canvas", {x, bottom - 0.1f}, false},
        {"left of it", {left - 0.1f, CanvasCenter().y}, false},
        {"right of it", {right + 0.1f, CanvasCenter().y}, false},
    };
    for (const Case& c : cases) {
        inputs = 0;
        Press(c.at);
        harness->Step(5);
        // The input event comes once per frame for as long as the touch is held, so five frames
        // give five events.
        EXPECT_EQ(inputs, c.sprays ? 5 : 0) << c.what;
        harness->Release();
        harness->Step();
        // A release is raised even for a touch that never sprayed. The counter is cleared
        // afterwards, so each case expects exactly one.
        EXPECT_EQ(releases, 1) << c.what;
        releases = 0;
    }
}

TEST_F(SprayInputTest, ATouchFromOutsideStartsSprayingOnTheFrameItEnters) {
    Press({CanvasCenter().x, CanvasMin().y - 1});
    harness->Step(3);
    EXPECT_EQ(inputs, 0);
    EXPECT_TRUE(can()->SprayInPlace());
    // The finger stays down here: the same touch slides in, and no new press is needed for the
    // spray to begin.
    Move(Inside());
    harness->Step();
    EXPECT_EQ(inputs, 1);
    EXPECT_FALSE(can()->SprayInPlace());
    EXPECT_EQ(Count(HapticType::LightImpact), 1) << "the first tick comes on the first spraying frame";
}

TEST_F(SprayInputTest, HapticTicksEveryHalfSecondWhileSprayingWithVibrationOn) {
    // 1.2 s stops well short of a fourth tick at 1.5 s, so a frame of rounding cannot change the
    // count.
    Spray(1.2, Inside());
    EXPECT_EQ(Count(HapticType::LightImpact), 3) << "at 0 s, 0.5 s and 1.0 s";

    SetVibration(false);
    Haptics::ClearCalls();
    Spray(1.2, Inside());
    // Looks at the whole call list rather than one haptic type: with vibration off not even
    // another kind may be recorded.
    EXPECT_EQ(Haptics::Calls().size(), 0u);
}

TEST_F(SprayInputTest, BlockingPopupOrInputOffStopsSprayingAndSilencesTheCan) {
    bool settingsOpen = false;
    // Replaces the popup check with a flag the test flips. It is captured by reference, so a
    // change takes effect from the next frame.
    player()->_settingsPopupVisible = [&] { return settingsOpen; };
    Press(Inside());
    harness->Step();
    float volume = can()->_audioSource->Volume();
    EXPECT_GT(volume, 0.0f);
    EXPECT_LT(volume, 1.0f) << "the hiss swells in";
    // With the first frame these two make three, by which time the hiss must have reached full
    // volume.
    harness->Step(2);
    ASSERT_EQ(inputs, 3);
    EXPECT_FLOAT_EQ(can()->_audioSource->Volume(), 1.0f);
    EXPECT_TRUE(can()->_spray->GetGameObject()->ActiveSelf());

    // The finger is still down, so the count staying at 3 is due to the popup and not to a
    // release.
    settingsOpen = true;
    harness->Step();
    volume = can()->_audioSource->Volume();
    EXPECT_GT(volume, 0.0f);
    EXPECT_LT(volume, 1.0f) << "the hiss dies away";
    harness->StepSeconds(DragMouseMove::HISS_RELEASE);
    EXPECT_EQ(inputs, 3);
    EXPECT_FLOAT_EQ(can()->_audioSource->Volume(), 0.0f);
    EXPECT_FALSE(can()->_spray->GetGameObject()->ActiveSelf());
    EXPECT_EQ(can()->Body()->velocity, engine::Vector2(0, 0));

    // The held touch resumes by itself: one frame brings the count from 3 to 4. Switching
    // AllowInput off then has to stop it just as the popup did.
    settingsOpen = false;
    harness->Step();
    EXPECT_EQ(inputs, 4);
    player()->AllowInput = false;
    harness->Step(3);
    EXPECT_EQ(inputs, 4);
    EXPECT_FLOAT_EQ(can()->_audioSource->Volume(), 0.0f);
    EXPECT_EQ(can()->Body()->velocity, engine::Vector2(0, 0));
}

TEST_F(SprayInputTest, TheCanFollowsTheFingerAndSlowsAsItClosesIn) {
    engine::Vector2 target = Inside();
    Press(target);
    harness->Step();
    engine::Vector2 v0 = can()->Body()->velocity;
    engine::Vector2 toTarget = target - engine::Vector2(can()->GetTransform()->Position());
    // The first step must already head for the finger: a dot product of unit vectors above 0.99
    // means less than about 8 degrees off.
    EXPECT_GT(glm::dot(glm::normalize(v0), glm::normalize(toTarget)), 0.99f);
    harness->StepSeconds(1.0);
    engine::Vector3 p = can()->GetTransform()->Position();
    EXPECT_LT(glm::distance(engine::Vector2(p), target), 0.3f);
    EXPECT_LT(glm::length(can()->Body()->velocity), glm::length(v0) / 5) << "no overshoot: slows near the finger";
    // Tilted 25 degrees in the upper canvas, the cone open.
    EXPECT_NEAR(can()->_objToRotate->EulerAngles().z, 25.0f, 0.5f);
    EXPECT_FLOAT_EQ(can()->_spray->GetTransform()->LocalScale().x > 0.99f, true);
}

// The easing towards the tilt takes its last fraction of a degree at once: a can still
// turning by invisible amounts is a new angle to resample every frame.
TEST_F(SprayInputTest, TheCanSettlesOnItsTiltAndStopsTurning) {
    Press(Inside());
    harness->StepSeconds(1.0);
    engine::Transform* body = can()->_objToRotate.Get();
    EXPECT_NEAR(body->EulerAngles().z, 25.0f, 1e-3f);
    // The rotation is compared exactly, without a tolerance, in each of the next ten frames,
    // because even a change too small to see has to fail.
    const engine::Quaternion settled = body->Rotation();
    for (int frame = 0; frame < 10; ++frame) {
        harness->Step();
        ASSERT_EQ(body->Rotation(), settled) << "frame " << frame;
    }
}

TEST_F(SprayInputTest, TiltGrowsInTheLowestEighthOfTheCanvas) {
    // The tilt runs linearly from 50 degrees at the lower edge to 25 at the top of the band:
    // halfway up it is 50 - 25 * 0.5 = 37.5. Above the band it stays at 25 up to the canvas top,
    // and below the canvas it drops to 0.
    const float min = CanvasMin().y, band = (CanvasMax().y - min) * 0.125f;
    struct Case {
        float y, degrees;
    } cases[] = {{min + band + 0.01f, 25}, {min + band * 0.5f, 37.5f}, {min, 50}, {min - 1, 0}, {CanvasMax().y, 25}};
    for (const Case& c : cases) EXPECT_NEAR(can()->CalculateRotation({0, c.y, -10}), c.degrees, 1e-3f) << c.y;
}

TEST_F(SprayInputTest, ShortLiftsKeepTheCanOutLongOnesSendItHome) {
    Spray(0.3, Inside());
    harness->StepSeconds(0.8);
    EXPECT_FALSE(can()->SprayInPlace());
    // Spraying again restarts the idle time. Without that the two lifts would add up to 1.6 s and
    // the can would have left before the next check.
    Spray(0.3, Inside());
    harness->StepSeconds(0.8);
    EXPECT_FALSE(can()->SprayInPlace()) << "lifted for less than 1 s each time";
    // 0.8 + 0.3 = 1.1 s since the last lift, just past the 1 s limit. The 0.55 s after it covers
    // the flight home.
    harness->StepSeconds(0.3);
    EXPECT_TRUE(can()->SprayInPlace());
    harness->StepSeconds(0.55);
    EXPECT_NEAR(glm::distance(can()->GetTransform()->Position(), Home()), 0.0f, 1e-3f);
}

TEST_F(SprayInputTest, AStageEndOnlyLandsTheCanWhenItWasOut) {
    // The second wait of 1.6 s covers the 1 s the can stays out plus its flight of about half a
    // second, so it is back before the stage end is announced.
    struct Case {
        const char* what;
        double idleAfterSpray;
        bool lands;
    } cases[] = {{"right after spraying", 0.1, true}, {"after the can went home", 1.6, false}};
    for (const Case& c : cases) {
        Spray(0.3, Inside());
        harness->StepSeconds(c.idleAfterSpray);
        // Also removes the warning of the case before, which would otherwise be counted in the
        // case that expects none.
        Haptics::ClearCalls();
        int sounds = 0;
        can()->MoveToDefaultPlace(true, [&] { ++sounds; });
        harness->StepSeconds(0.55);
        EXPECT_EQ(sounds, c.lands ? 1 : 0) << c.what;
        EXPECT_EQ(Count(HapticType::Warning), c.lands ? 1 : 0) << c.what;
        EXPECT_EQ(engine::GameObject::Find("Stars") != nullptr, c.lands) << c.what;
        EXPECT_NEAR(glm::distance(can()->GetTransform()->Position(), Home()), 0.0f, 1e-3f) << c.what;
        // Outlasts the stars, which also leaves none behind for the next case to find by name.
        harness->StepSeconds(3.1);
        EXPECT_EQ(engine::GameObject::Find("Stars"), nullptr) << "stars live 3 s";
    }
}

TEST_F(SprayInputTest, FirstColourSlidesInFromTheRightLaterOnesSlideOutAndBack) {
    engine::Vector3 start = can()->GetTransform()->Position();
    // An invisible can takes the entry path: ChangeColor puts it 10 units to the right and paints
    // it at once, with no slide out first.
    ASSERT_FALSE(can()->IsVisible());
    can()->ChangeColor({1, 0, 0, 1});
    EXPECT_NEAR(can()->GetTransform()->Position().x, start.x + 10, 1e-4f);
    EXPECT_EQ(can()->_color->GetColor(), engine::Color(1, 0, 0, 1));
    harness->StepSeconds(0.55);
    EXPECT_NEAR(glm::distance(can()->GetTransform()->Position(), Home()), 0.0f, 1e-3f);

    // The pattern label and the zero scale are leftovers that the colour change has to undo; both
    // are checked once the new colour is on.
    can()->SetLabel(LabelState::Skin, false);
    can()->_objToRotate->SetLocalScale({0, 0, 0});  // hidden at the end of a picture
    can()->ChangeColor({0, 0, 1, 1});
    harness->StepSeconds(0.3);
    EXPECT_EQ(can()->_color->GetColor(), engine::Color(1, 0, 0, 1)) << "repainted only once it is out of sight";
    // Stops on the first frame that shows the new colour, so the position check below proves that
    // the swap happens at the far end, 10 units right of home.
    ASSERT_TRUE(harness->StepUntil([&] { return can()->_color->GetColor() != engine::Color(1, 0, 0, 1); }, 0.3));
    EXPECT_NEAR(can()->GetTransform()->Position().x, Home().x + 10, 1e-3f);
    EXPECT_EQ(can()->_color->GetColor(), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(can()->_spray->GetColor(), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(can()->CurrentLabel(), LabelState::Color);
    EXPECT_EQ(can()->_objToRotate->LocalScale(), engine::Vector3(0.64f, 0.64f, 1));
    harness->StepSeconds(0.55);
    EXPECT_NEAR(glm::distance(can()->GetTransform()->Position(), Home()), 0.0f, 1e-3f);
}

TEST_F(SprayInputTest, PatternLabelGrowsInOnceAndAgainAfterAColourChange) {
    auto* plain = can()->_labelColor.Get();
    auto* skin = can()->_labelSkin.Get();
    ASSERT_TRUE(plain->ActiveSelf());
    ASSERT_FALSE(skin->ActiveSelf());

    can()->SetLabel(LabelState::Skin, true);
    harness->StepSeconds(0.15);
    float midway = skin->GetTransform()->LocalScale().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.012f);
    // The label is already the requested one. A restart would be visible at once, since an
    // animated label begins at scale 0.
    can()->SetLabel(LabelState::Skin, true);  // does nothing: no restart from 0
    EXPECT_FLOAT_EQ(skin->GetTransform()->LocalScale().x, midway);
    // 0.15 + 0.2 = 0.35 s in all, the same time the second growth below is given from its start.
    harness->StepSeconds(0.2);
    EXPECT_NEAR(skin->GetTransform()->LocalScale().x, 1.012f, 1e-4f);
    EXPECT_FALSE(plain->ActiveSelf());

    // The next stage's colour change resets the label without animation...
    can()->SetLabel(LabelState::Color, false);
    EXPECT_TRUE(plain->ActiveSelf());
    EXPECT_FALSE(skin->ActiveSelf());
    // ...so picking a pattern again grows the pattern label in again.
    can()->SetLabel(LabelState::Skin, true);
    // No frame has passed since the call: the label is switched on at once but still has scale 0,
    // and grows only with the frames that follow.
    EXPECT_TRUE(skin->ActiveSelf());
    EXPECT_FLOAT_EQ(skin->GetTransform()->LocalScale().x, 0.0f);
    harness->StepSeconds(0.35);
    EXPECT_NEAR(skin->GetTransform()->LocalScale().x, 1.012f, 1e-4f);
    EXPECT_FALSE(plain->ActiveSelf());
}

TEST_F(SprayInputTest, SmokeFollowsTheSprayPointAndFadesBackToThePool) {
    player()->FollowSpraySmoke({1, 2, 0});
    // Keeps hold of the first puff, since CurrentSmoke returns null after the reset and another
    // puff after that.
    engine::Ref<engine::GameObject> puff(player()->CurrentSmoke());
    ASSERT_TRUE(puff);
    player()->FollowSpraySmoke({1.5f, 2, 0});
    EXPECT_EQ(player()->CurrentSmoke(), puff.Get()) << "one puff at a time";
    EXPECT_EQ(puff->GetTransform()->Position(), engine::Vector3(1.5f, 2, 0));
    player()->ResetSpraySmoke();
    EXPECT_EQ(player()->CurrentSmoke(), nullptr);
    player()->FollowSpraySmoke({0, 0, 0});
    EXPECT_NE(player()->CurrentSmoke(), puff.Get()) << "a new touch takes a fresh puff while the old one fades";
    // The two waits bracket the 2 s: the puff is still active at 1.9 s and gone at 2.1 s. The
    // second touch must not cut its fade short.
    harness->StepSeconds(1.9);
    EXPECT_TRUE(puff->ActiveSelf());
    harness->StepSeconds(0.2);
    EXPECT_FALSE(puff->ActiveSelf()) << "back to the pool 2 s after release";
}

}  // namespace
}  // namespace pieces_test
