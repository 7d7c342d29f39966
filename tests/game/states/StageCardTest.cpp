// The mini stencil at a stage's start, played by the bot in the scene "Main" as the game
// builds it: once pinned, the card fades out over the stage's identical stencil with its
// sheet drawn only where the two differ. Every frame of that fade must look as the card
// with its whole sheet fading would: the frame drawn with the sheet in bands against the
// same frame drawn with the sheet whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/app/App.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "game/gameplay/picture/BandedSpriteRenderer.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Frame.h"
#include "game/gameplay/picture/Picture_Frame_Stage.h"
#include "game/scene/MainScene.h"
#include "tests/game/support/AutoplayRun.h"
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
    scene_test::FramesApart at;  // pixels more than 3/255 apart in a channel
};

TEST(StageCard, FadesOverTheStencilAsItsWholeSheetWould) {
    const fs::path assets = scene_test::BakedAssets();
    if (assets.empty()) SKIP_WITHOUT_CONTENT("needs the baked content (STENCIL_BINARY_DIR)");
    static const bool registered = (Game::Scene::MainScene::Register(), true);
    (void)registered;
    const fs::path data = scene_test::FreshDataFolder("stage-card");

    // Both landings of the first level (the first with the next card waiting beside the
    // canvas, the second with none), at a phone's full size where the sheet's edges fall
    // between pixels.
    const app::Options o = scene_test::AutoplayOptions(1080, 2340, 1, 720, data, assets);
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
            cuts.push_back({frame, scene_test::CompareFrames(banded.data(), whole.data(), fb.Width(), fb.Height(), 3)});
        };
        game.Run("Main");
    }
    Application::ClearQuit();
    fs::remove_all(data);

    EXPECT_EQ(landings, 2);
    EXPECT_GE(cuts.size(), 40u) << "the fades were not seen";
    for (const Cut& c : cuts)
        EXPECT_EQ(c.at.pixels, 0) << "frame " << c.frame << ": " << c.at.pixels << " pixels apart, by up to "
                                  << c.at.worst << "/255";
}

}  // namespace
