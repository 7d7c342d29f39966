// The game as the bot plays it, in the scene "Main" as the game builds it: every frame,
// drawn only where it changed (damage rectangles, cached copies, kept layers, the
// backdrop), must show what the same frame redrawn in full shows. A pixel left behind
// or sampled another way shows here as a frame and a place.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "game/scene/MainScene.h"
#include "tests/game/support/AutoplayRun.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/support/RequiredContent.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A cached copy and a one-pass draw of the same sprite may round a few units apart.
constexpr int TOLERANCE = 3;

// Where a frame as drawn differs from its full redraw by more than the tolerance.
struct Apart {
    long frame = -1;
    scene_test::FramesApart at;
};

std::string Describe(const Apart& a) {
    std::ostringstream s;
    s << "frame " << a.frame << ": " << a.at.pixels << " px apart by up to " << a.at.worst << "/255 in x " << a.at.x0
      << "-" << a.at.x1 << ", rows " << a.at.y0 << "-" << a.at.y1;
    return s.str();
}

// The moments of the run below where most changes at once, every frame of them: the
// first stage cards, spraying and the peel; both success screens; Home with the daily
// gift opening (its cans shrink to a few pixels). Between them every fourth frame: a full
// redraw costs most of the test's time in the sanitizer build.
struct Window {
    long first, last;
};
constexpr Window WINDOWS[] = {{140, 660}, {1120, 1180}, {1690, 1730}, {1880, 2020}};
constexpr long BETWEEN = 4;

bool Compared(long frame) {
    for (const Window& w : WINDOWS)
        if (frame >= w.first && frame <= w.last) return true;
    return frame % BETWEEN == 0;
}

// Two levels and the Home screen after them at a small phone's size.
TEST(IncrementalFrame, ShowsWhatItsFullRedrawShows) {
    const fs::path assets = scene_test::BakedAssets();
    if (assets.empty()) SKIP_WITHOUT_CONTENT("needs the baked content (STENCIL_BINARY_DIR)");
    static const bool registered = (Game::Scene::MainScene::Register(), true);
    (void)registered;
    const fs::path data = scene_test::FreshDataFolder("incremental");
    const app::Options o = scene_test::AutoplayOptions(472, 1024, 2, 2100, data, assets);
    Application::ClearQuit();

    std::vector<Apart> apart;
    long compared = 0;
    {
        app::App game(o);
        std::string error;
        ASSERT_TRUE(game.Init(error)) << error;
        auto& rs = render::RenderSystem::Get();
        std::vector<uint32_t> drawn;
        // Right after the frame is drawn, in the render phase: by the frame's end, objects
        // destroyed during it are gone (the peel's last frame would be redrawn without it).
        const int system = game.GetRuntime().AddSystem(
            Phase::Render,
            [&] {
                const long frame = game.FrameIndex();
                if (!Compared(frame)) return;
                auto& fb = rs.Framebuffer();
                const int w = fb.Width(), h = fb.Height();
                drawn.assign(fb.Data(), fb.Data() + size_t(w) * size_t(h));
                // The redraw leaves the framebuffer as a full frame: the next frame is drawn
                // over a clean one, so each fault shows in the frame that made it.
                rs.InvalidateAll();
                rs.RenderFrame();
                ++compared;
                const Apart a{frame, scene_test::CompareFrames(drawn.data(), fb.Data(), w, h, TOLERANCE)};
                if (a.at.pixels) apart.push_back(a);
            },
            1);
        game.Run("Main");
        game.GetRuntime().RemoveSystem(system);
    }
    Application::ClearQuit();
    fs::remove_all(data);

    long expected = 0;
    for (long frame = 0; frame < o.frames; ++frame) expected += Compared(frame);
    EXPECT_EQ(compared, expected) << "the run ended early";
    for (const Apart& a : apart) ADD_FAILURE() << Describe(a);
}

}  // namespace
