// The developer's overlay of render figures: what it says, and that it comes and goes
// over the frame without touching the game's own drawing.
#include "RenderFixture.h"
#include "engine/app/RenderFigures.h"
#include "engine/core/Input.h"

namespace rendertest {

TEST(RenderFiguresText, SaysTheFrameTheDamageAndTheCaches) {
    app::RenderFigures::Frame f;
    f.frameMs = 12.34;
    f.screenPixels = 1000;
    f.stats.damagedPixels = 250;
    f.stats.itemsDrawn = 7;
    f.stats.camerasDrawn = 2;
    f.draws = 40;
    f.misses = 3;
    f.cacheBytes = 3u << 20;
    f.cacheBudget = 24u << 20;
    f.textBytes = 1u << 19;
    EXPECT_EQ(app::RenderFigures::Describe(f),
              "frame 12.3 ms\ndamaged 25.0 %\nitems 7, cameras 2\ndraws 40, cache misses 3\n"
              "cache 3.0 of 24.0 MB, text 0.5 MB");
    f.stats.fullRedraw = true;
    f.screenPixels = 0;  // no screen yet: no share
    EXPECT_NE(app::RenderFigures::Describe(f).find("damaged 0.0 % (full)"), std::string::npos);
}

class RenderFiguresTest : public RenderTest {
protected:
    void SetUp() override {
        Screen::SetSize(400, 400);
        MakeCamera(400, 400, 0xFFFFFFFFu, Color::White())->SetTargetTexture(nullptr);
    }
    // Inside the panel's left margin, clear of its text.
    Color32 TopLeft() { return System().Framebuffer().GetPixel32(9, 350); }
};

TEST_F(RenderFiguresTest, ToggleShowsThePanelOverTheFrameAndTakesItAway) {
    app::RenderFigures figures;
    runtime.Step(1.0 / 60);
    const Color32 plain = TopLeft();
    figures.Toggle();
    ASSERT_TRUE(figures.Visible());
    figures.Update(5.0);
    runtime.Step(1.0 / 60);
    EXPECT_NE(TopLeft(), plain);  // the dark panel
    figures.Toggle();
    EXPECT_FALSE(figures.Visible());
    figures.Update(5.0);  // hidden: nothing to do
    runtime.Step(1.0 / 60);
    EXPECT_EQ(TopLeft(), plain);
}

}  // namespace rendertest
