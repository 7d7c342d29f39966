// The gameplay state through the real scene on the first level: when a stage ends, where
// the paint lands above the finger, and how often coverage is measured.
#include "tests/game/states/FlowFixture.h"

#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/rewards/ProgressBar.h"
#include "game/ui/screens/GameplayViewController.h"

using namespace flow_test;
using Game::Core::GameplayState;

namespace {

class GameplayTest : public FlowTest {
protected:
    // Waits until the first measurement of the pinned stage is in and nothing is pending.
    void Settle() {
        ASSERT_TRUE(
            harness->StepUntil([this] { return Paint()->FirstCaptureFinished() && !Paint()->CapturePending(); }, 5));
        harness->Step(2);
    }
    // A touch that holds the screen without spraying: above the canvas.
    void HoldOutsideCanvas() {
        auto* canvas = Game::Gameplay::Background::BackgroundCanvas::Main();
        engine::Vector3 top = canvas->CanvasMaxPosition();
        engine::Vector2 s = ScreenOf({top.x - 1, top.y + 1.5f, 0});
        harness->Press(s.x, s.y);
    }
    std::vector<engine::Vector3> ActiveBlobs() {
        std::vector<engine::Vector3> out;
        auto* pooler = Game::Core::GameEngine::ObjectPooler();
        for (auto& blob : pooler->PoolDictionary[Game::Gameplay::Paint::ObjectPooler::PAINT_MASK_TAG])
            if (blob && blob->ActiveSelf()) out.push_back(blob->GetTransform()->Position());
        return out;
    }
};

struct StageEnd {
    float visible;
    bool touching;
    bool ends;
};
// One launch a case, so that the cases go side by side.
class StageEndThresholds : public GameplayTest, public ::testing::WithParamInterface<StageEnd> {};

TEST_P(StageEndThresholds, EndTheStageOrNot) {
    const StageEnd c = GetParam();
    LaunchAndPin();
    Settle();
    const int stage = Gameplay()->CurrentPicture()->CurrentStageIndex;
    if (c.touching) HoldOutsideCanvas();
    harness->Step();
    Paint()->VisiblePercentPicture = c.visible;
    harness->Step(2);
    EXPECT_EQ(!Player()->AllowInput, c.ends);
    if (c.touching && !c.ends && c.visible <= 0.05f) {
        // Lifting the finger ends the stage before the release measurement comes.
        harness->Release();
        harness->Step(2);
        EXPECT_FALSE(Player()->AllowInput);
    }
    if (!c.ends && !(c.touching && c.visible <= 0.05f)) {
        harness->Release();
        harness->StepSeconds(1.0);
        EXPECT_TRUE(Player()->AllowInput);  // it really never ends at this coverage
        return;
    }
    // The stage really advances: peel, next stencil pinned, input back on.
    ASSERT_TRUE(harness->StepUntil([this] { return Player()->AllowInput; }, 10.0));
    EXPECT_EQ(Gameplay()->CurrentPicture()->CurrentStageIndex, stage + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Coverage, StageEndThresholds,
    ::testing::Values(StageEnd{0.04f, false, true},  // at most 5 % left, finger up: ends on the next frame
                      StageEnd{0.05f, false, true}, StageEnd{0.051f, false, false},  // more than 5 % never ends
                      StageEnd{0.051f, true, false},                                 // finger still down: keep spraying
                      StageEnd{0.04f, true, false},
                      StageEnd{0.01f, true, false},  // less than 1 % ends even with the finger down
                      StageEnd{0.009f, true, true}),
    [](const auto& info) {
        return "Left" + std::to_string(int(info.param.visible * 1000 + 0.5f)) + "PerMille" +
               (info.param.touching ? "Touching" : "Lifted");
    });

TEST_F(GameplayTest, PaintLandsAboveTheFingerExceptNearTheLowerEdge) {
    LaunchAndPin();
    Settle();
    const auto canvas = Paint()->Canvas();
    const float min = canvas.CanvasMinPosition.y, max = canvas.CanvasMaxPosition.y;
    const float band = (max - min) * 0.125f;
    struct Case {
        const char* what;
        float y;
        float offset;
    } cases[] = {
        {"top part of the canvas", max - 4, 3.0f},
        {"just above the lowest eighth", min + band + 0.01f, 3.0f},
        {"halfway up the lowest eighth", min + band / 2, 1.5f},
        {"on the lower edge", min, 0.0f},
        {"below the canvas", min - 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Gameplay()->CalculateTouchPositionY({0, c.y, 0}), c.offset, 1e-4);
    }

    // A real touch in the upper part: the blob appears 3 units above the finger.
    const float x = canvas.CanvasCenterPosition.x - 1.0f, y = max - 5.0f;
    engine::Vector2 s = ScreenOf({x, y, 0});
    harness->Press(s.x, s.y);
    harness->Step(2);
    auto blobs = ActiveBlobs();
    ASSERT_FALSE(blobs.empty());
    engine::Vector3 finger = Game::Core::GameEngine::GameCamera2D()->ScreenToWorld(engine::Input::MousePosition());
    EXPECT_NEAR(blobs.back().x, finger.x, 1e-3);
    EXPECT_NEAR(blobs.back().y, finger.y + 3.0f, 1e-3);
    EXPECT_NEAR(finger.y, y, 0.05f);
    harness->Release();
}

// The can lags behind the finger and tilts, and paint lands above the finger: the cone
// still runs from the nozzle to where this frame's paint lands, frame after frame.
TEST_F(GameplayTest, TheSprayConeEndsWhereThePaintLandsEveryFrame) {
    LaunchAndPin();
    Settle();
    const auto canvas = Paint()->Canvas();
    const engine::Vector3 lo = canvas.CanvasMinPosition, hi = canvas.CanvasMaxPosition;
    auto* cone = Player()->SprayDragMouseMove()->_spray.Get();
    ASSERT_NE(cone, nullptr);
    const float coneHeight = cone->GetSprite()->WorldSize().y;
    // Up the middle, then across the lowest eighth, where the lift shrinks.
    const engine::Vector3 path[] = {
        {lo.x + 2, lo.y + 1, 0}, {hi.x - 2, hi.y - 4, 0}, {hi.x - 1, lo.y + 0.5f, 0}, {lo.x + 1, lo.y + 0.8f, 0}};
    engine::Vector2 s = ScreenOf(path[0]);
    harness->Press(s.x, s.y);
    harness->Step(3);
    int checked = 0;
    for (int leg = 0; leg + 1 < 4; ++leg)
        for (int i = 1; i <= 20; ++i) {
            engine::Vector3 p = path[leg] + (path[leg + 1] - path[leg]) * (i / 20.0f);
            s = ScreenOf(p);
            harness->Move(s.x, s.y);
            harness->Step();
            ASSERT_TRUE(cone->GetGameObject()->ActiveInHierarchy());
            engine::Vector3 finger = Game::Core::GameEngine::GameCamera2D()->ScreenToWorld(
                engine::Input::MousePosition());
            engine::Vector3 paint{finger.x, finger.y + Gameplay()->CalculateTouchPositionY(finger), 0};
            engine::Vector3 tip = cone->GetTransform()->TransformPoint({0, coneHeight, 0});
            EXPECT_LT(glm::distance(engine::Vector2(tip), engine::Vector2(paint)), 0.2f)
                << "leg " << leg << " step " << i;
            ++checked;
        }
    harness->Release();
    EXPECT_EQ(checked, 60);
}

TEST_F(GameplayTest, CoverageIsMeasuredWhileSprayingAndOnceAfterRelease) {
    LaunchAndPin();
    Settle();
    const auto canvas = Paint()->Canvas();
    engine::Vector2 s = ScreenOf({canvas.CanvasCenterPosition.x, canvas.CanvasCenterPosition.y, 0});
    // Count the measuring camera's renders while the finger holds still, then after release.
    int renders = 0;
    auto* measuring = Paint()->_cameraComponent.Get();
    ASSERT_TRUE(measuring);
    measuring->AfterRender.Add([&renders](engine::render::Camera&) { ++renders; });
    harness->Press(s.x, s.y);
    harness->Step(60);  // one second at 60 frames a second
    // Every 0.15 s plus a frame: six in a second.
    EXPECT_GE(renders, 5);
    EXPECT_LE(renders, 7);

    renders = 0;
    harness->Release();
    harness->StepSeconds(0.15);
    EXPECT_EQ(renders, 0);
    harness->StepSeconds(0.1);
    EXPECT_EQ(renders, 1);  // 0.2 s after the release
    harness->StepSeconds(1.0);
    EXPECT_EQ(renders, 1);
}

TEST_F(GameplayTest, StageBarFollowsTheMeasuredCoverageWithinAFifthOfASecond) {
    LaunchAndPin();
    Settle();
    Game::UI::GameplayViewController* view = nullptr;
    for (auto* v :
         UI()->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::GameplayViewController>(true))
        view = v;
    ASSERT_TRUE(view && view->LevelProgressBar());
    for (float visible : {0.6f, 0.25f}) {
        Paint()->VisiblePercentPicture = visible;
        harness->StepSeconds(0.22);
        EXPECT_NEAR(view->LevelProgressBar()->Fill(), 1.0f - visible, 0.01f) << visible;
    }
}

TEST_F(GameplayTest, EnteringWithoutALevelIsReportedAndSetsNothingUp) {
    LaunchAndPin();
    Data().CurrentLevel = nullptr;
    States()->SwitchState("GameplayState");
    EXPECT_TRUE(harness->Logs().Contains("Entered GameplayState but level is null!", engine::LogLevel::Error));
    harness->Step(5);
}

}  // namespace
