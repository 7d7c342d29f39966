// The mini stencil at a stage's start, played by the bot in the scene "Main" as the game
// builds it: once pinned, the card fades out over the stage's identical stencil with its
// sheet drawn only where the two differ. Every frame of that fade must look as the card
// with its whole sheet fading would: the frame drawn with the sheet in bands against the
// same frame drawn with the sheet whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/app/App.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "game/gameplay/picture/BandedSpriteRenderer.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Frame.h"
#include "game/gameplay/picture/Picture_Frame_Stage.h"
#include "game/scene/MainScene.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/support/RequiredContent.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using Game::Gameplay::Picture::BandedSpriteRenderer;

// The sheet of a landed mini stencil that is fading, drawn in bands; null when none is.
BandedSpriteRenderer* FadingBandedSheet() {
    auto* pc = FindObjectOfType<Game::Gameplay::Picture::PictureController>();
    if (!pc || !pc->_picture_Frame) return nullptr;
    for (const auto& stage : pc->_picture_Frame->FrameStages()) {
        if (!stage || !stage->Landed() || !stage->GetGameObject()->ActiveInHierarchy()) continue;
        auto* sheet = dynamic_cast<BandedSpriteRenderer*>(stage->_templateSpriteRenderer.Get());
        if (sheet && sheet->Banded() && sheet->GetColor().a > 0 && sheet->GetColor().a < 1) return sheet;
    }
    return nullptr;
}

struct Cut {
    long frame = -1;
    long pixels = 0;  // pixels more than 3/255 apart in a channel
    int worst = 0;
};

Cut Compare(long frame, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Cut c{frame, 0, 0};
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int worst = 0;
        for (int s = 0; s < 32; s += 8)
            worst = std::max(worst, std::abs(int((a[i] >> s) & 255) - int((b[i] >> s) & 255)));
        c.worst = std::max(c.worst, worst);
        c.pixels += worst > 3;
    }
    return c;
}

TEST(StageCard, FadesOverTheStencilAsItsWholeSheetWould) {
    const fs::path assets = scene_test::BakedAssets();
    if (assets.empty()) SKIP_WITHOUT_CONTENT("needs the baked content (STENCIL_BINARY_DIR)");
    static const bool registered = (Game::Scene::MainScene::Register(), true);
    (void)registered;
    const fs::path data = fs::temp_directory_path() / ("stencil-stage-card-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);

    // Both landings of the first level (the first with the next card waiting beside the
    // canvas, the second with none), at a phone's full size where the sheet's edges fall
    // between pixels.
    app::Options o;
    o.headless = true;
    o.width = 1080;
    o.height = 2340;
    o.fixedDt = 1.0 / 60.0;
    o.seed = 3;
    o.added["--autoplay"] = "";
    o.added["--levels"] = "1";
    o.frames = 720;
    o.dataDir = data.string();
    o.assets = assets.string();
    o.logLevel = "error";
    Application::ClearQuit();

    std::vector<Cut> cuts;
    int landings = 0;
    bool fading = false;
    {
        app::App game(o);
        std::string error;
        ASSERT_TRUE(game.Init(error)) << error;
        auto& rs = render::RenderSystem::Get();
        game.OnFrameEnd += [&](long frame) {
            BandedSpriteRenderer* sheet = FadingBandedSheet();
            if (sheet && !fading) ++landings;
            fading = sheet != nullptr;
            if (!sheet) return;
            // Both redrawn in full: what a frame recomposes only in part may round a unit or
            // two apart from its full redraw anywhere, which is the renderer's own matter.
            auto& fb = rs.Framebuffer();
            rs.InvalidateAll();
            rs.RenderFrame();
            const std::vector<uint32_t> banded(fb.Data(), fb.Data() + size_t(fb.Width()) * fb.Height());
            const std::vector<render::Rect> bands = sheet->Bands();
            sheet->ClearBands();
            rs.InvalidateAll();
            rs.RenderFrame();
            const std::vector<uint32_t> whole(fb.Data(), fb.Data() + size_t(fb.Width()) * fb.Height());
            sheet->SetBands(bands);
            rs.InvalidateAll();
            rs.RenderFrame();
            cuts.push_back(Compare(frame, banded, whole));
        };
        game.Run("Main");
    }
    Application::ClearQuit();
    fs::remove_all(data);

    EXPECT_EQ(landings, 2);
    EXPECT_GE(cuts.size(), 40u) << "the fades were not seen";
    for (const Cut& c : cuts)
        EXPECT_EQ(c.pixels, 0) << "frame " << c.frame << ": " << c.pixels << " pixels apart, by up to " << c.worst
                               << "/255";
}

}  // namespace
