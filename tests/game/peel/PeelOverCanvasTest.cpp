// The peel of a stage on the shipped scene, at phone sizes from standard to tall and
// narrow: the photographs lie exactly over the canvas, and the frame the peel starts in
// shows nothing of it below the canvas (the easel looks as it did a frame before).
#include "tests/game/states/FlowFixture.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "game/gameplay/background/BackgroundCanvas.h"
#include "game/gameplay/peel/FoldedSpriteRenderer.h"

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

}  // namespace
