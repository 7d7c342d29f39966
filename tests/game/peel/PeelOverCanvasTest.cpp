// The peel of a stage on the shipped scene, at phone sizes from standard to tall and
// narrow: the photographs lie exactly over the canvas, and the frame the peel starts in
// shows nothing of it below the canvas (the easel looks as it did a frame before).
#include "tests/game/states/FlowFixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/peel/BackImage.h"
#include "game/gameplay/peel/FoldedSpriteRenderer.h"
#include "game/gameplay/snapshot/CameraCapture.h"

using namespace flow_test;

namespace {

class PeelOverCanvasTest : public FlowTest {
protected:
    // A copy of the frame just drawn: opaque premultiplied pixels, rows from the top (a
    // plain copy of the framebuffer, taken every frame while the peel is awaited).
    std::vector<uint32_t> Frame() {
        const auto& fb = engine::render::RenderSystem::Get().Framebuffer();
        return {fb.Data(), fb.Data() + static_cast<size_t>(fb.Width()) * fb.Height()};
    }
    // Pixels of the band between the canvas's lower edge and the screen's bottom that
    // differ between two frames.
    int ChangedBelowCanvas(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        const auto canvas = Paint()->Canvas();
        engine::Vector2 lowerLeft = ScreenOf(canvas.CanvasMinPosition), upperRight = ScreenOf(canvas.CanvasMaxPosition);
        const int x0 = int(lowerLeft.x) + 2, x1 = int(upperRight.x) - 2, top = int(lowerLeft.y) + 3;
        const int width = engine::Screen::Width(), height = engine::Screen::Height();
        int changed = 0;
        for (int y = top; y < height; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const uint32_t p = a[static_cast<size_t>(y) * width + x], q = b[static_cast<size_t>(y) * width + x];
                int diff = 0;
                for (int shift : {0, 8, 16}) diff += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
                changed += diff > 24;
            }
        return changed;
    }
};

struct PhoneSize {
    int w, h;
};

class PeelOnPhoneTest : public PeelOverCanvasTest, public ::testing::WithParamInterface<PhoneSize> {};

TEST_P(PeelOnPhoneTest, PhotographsLieOnTheCanvasFromTheirFirstFrame) {
    const PhoneSize size = GetParam();
    Launch(size.w, size.h);
    EndStage();
    auto* peel = Game::Core::GameEngine::RemoveCompletedTemplateManager();
    auto before = Frame();
    while (!peel->CurlEffectController) {
        before = Frame();
        harness->Step();
        ASSERT_LT(Gameplay()->CurrentPicture()->CurrentStageIndex, 1) << "no peel seen";
    }
    auto first = Frame();  // the frame the peel appeared in
    EXPECT_LT(ChangedBelowCanvas(before, first), 20) << "the peel shows below the canvas";

    // The front photograph covers the canvas box to the pixel.
    auto* front = peel->CurlEffectController->_frontSpriteRenderer.Get();
    ASSERT_TRUE(front && front->GetSprite());
    engine::render::Rect bounds = front->WorldBounds();
    const auto canvas = Paint()->Canvas();
    engine::Vector2 got0 = ScreenOf({bounds.x, bounds.y, 0}),
                    got1 = ScreenOf({bounds.x + bounds.width, bounds.y + bounds.height, 0});
    engine::Vector2 want0 = ScreenOf(canvas.CanvasMinPosition), want1 = ScreenOf(canvas.CanvasMaxPosition);
    EXPECT_NEAR(got0.x, want0.x, 1.5f);
    EXPECT_NEAR(got0.y, want0.y, 1.5f);
    EXPECT_NEAR(got1.x, want1.x, 1.5f);
    EXPECT_NEAR(got1.y, want1.y, 1.5f) << "the sheet's top edge";
}

// From standard to tall and narrow phones.
const PhoneSize PHONES[] = {{720, 1280}, {1080, 1920}, {1080, 2340}, {1080, 2640}};
std::string PhoneName(const ::testing::TestParamInfo<PhoneSize>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}
INSTANTIATE_TEST_SUITE_P(Phones, PeelOnPhoneTest, ::testing::ValuesIn(PHONES), PhoneName);

}  // namespace

namespace {

// A last stencil peeled by hand blocks taps on the interface for 3 s from the throw.
TEST_F(PeelOverCanvasTest, APeelByHandBlocksTheInterfaceForThreeSeconds) {
    LaunchAndPin();
    do EndStage();
    while (Gameplay()->CurrentPicture()->CanGoNextTemplate());
    PeelByHand();
    auto* peel = Game::Core::GameEngine::RemoveCompletedTemplateManager();
    ASSERT_TRUE(harness->StepUntil(
        [peel] { return !peel->CurlEffectController || peel->CurlEffectController->PeelingCompleted; }, 3.0));
    harness->StepSeconds(2.0);
    EXPECT_TRUE(UI()->GetBlockUIInput());
    harness->StepSeconds(1.5);
    EXPECT_FALSE(UI()->GetBlockUIInput());
}

// The peel's photographs (and the back image made from them) are taken ahead, a band a
// frame over the last part of the stage's end pause. They must show what the cameras show
// in the peel's own frame, for stencils
// painted up to their end (the last blobs still growing as the pause starts), at every
// stage's end of the first level, on a canvas big enough to take several bands. Not to
// the bit: two whole photographs taken one after the other already differ by a level or
// two in a few faint pixels (the compositor draws a sprite from a transformed copy once it
// has one, from the source before), so each channel may be off by as much; anything that
// still moved or faded in the photographs' time would be off by far more.
TEST_F(PeelOverCanvasTest, PhotographsTakenAheadAreWhatThePeelsFrameShows) {
    Launch(1080, 2340);
    auto* peel = Game::Core::GameEngine::RemoveCompletedTemplateManager();
    int checked = 0;
    int worst = 0;  // the largest difference of a channel
    long differing = 0, pixels = 0;
    peel->_checkPhotographsTakenAhead = [&](const engine::render::Texture2D& front,
                                            const engine::render::Texture2D& backImage) {
        ++checked;
        auto nowFront = Game::Gameplay::Snapshot::CaptureCamera(*peel->_frontCamera.Get(), front.Width(),
                                                                front.Height());
        auto nowBack = Game::Gameplay::Snapshot::CaptureCamera(*peel->_backCamera.Get(), front.Width(), front.Height());
        ASSERT_TRUE(nowFront && nowBack);
        // The back image made ahead, a few pairs of rows a frame in the back photograph's
        // own pixels, against the one made at once from the back photograph taken now (over
        // the front taken ahead, checked here too: its faint differences would count twice).
        auto nowBackImage = Game::Gameplay::Peel::MakeBackImage(*nowBack, front, peel->_backPaperColor);
        const std::pair<const engine::render::Texture2D*, const engine::render::Texture2D*> taken[] = {
            {&front, nowFront.get()}, {&backImage, nowBackImage.get()}};
        for (const auto& [ahead, now] : taken) {
            const auto a = ahead->PublishedPixels(), b = now->PublishedPixels();
            ASSERT_EQ(a.size(), b.size());
            pixels += long(a.size());
            for (size_t i = 0; i < a.size(); ++i) {
                if (a[i] == b[i]) continue;
                ++differing;
                for (int shift : {0, 8, 16, 24})
                    worst = std::max(worst, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
            }
        }
    };
    const auto canvas = [this] { return Paint()->Canvas(); };
    while (StateName() == "GameplayState") {
        ASSERT_TRUE(
            harness->StepUntil([this] { return Player()->AllowInput && Paint()->FirstCaptureFinished(); }, 10.0));
        // Paint across the stencil and end the stage as the finger lifts.
        const auto c = canvas();
        for (float row : {0.3f, 0.5f, 0.7f}) {
            const float y = c.CanvasMinPosition.y + (c.CanvasMaxPosition.y - c.CanvasMinPosition.y) * row;
            engine::Vector2 from = ScreenOf({c.CanvasMinPosition.x + 1.0f, y, 0});
            engine::Vector2 to = ScreenOf({c.CanvasMaxPosition.x - 1.0f, y, 0});
            harness->Drag(from.x, from.y, to.x, to.y, 0.3);
        }
        Paint()->VisiblePercentPicture = 0.0f;
        ASSERT_TRUE(harness->StepUntil([this] { return !Player()->AllowInput; }, 1.0)) << "the stage did not end";
        const int before = checked;
        ASSERT_TRUE(harness->StepUntil([&] { return checked > before; }, 3.0)) << "no photographs taken ahead";
        if (!Gameplay()->CurrentPicture()->CanGoNextTemplate()) {
            PeelByHand();
            ASSERT_TRUE(harness->StepUntil([this] { return StateName() == "SuccessState"; }, 5.0));
        }
    }
    EXPECT_GE(checked, 2);
    EXPECT_LE(worst, 2) << differing << " of " << pixels << " pixels differ from the peel frame's photographs";
    EXPECT_LT(differing, pixels / 500);
}

}  // namespace
