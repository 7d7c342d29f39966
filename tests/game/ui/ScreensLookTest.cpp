// Every canvas of the built screens shows on its master canvas, and each is rendered to
// a PNG at a tall and a classic phone size for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiTestScene.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/scene/screens/ScreensBuilder.h"
#include "game/ui/screens/GameplayViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/SuccessViewController.h"
#include "tests/support/RequiredContent.h"

namespace fs = std::filesystem;

namespace {

// STENCIL_ASSETS_DIR wins, then the assets folder under STENCIL_BINARY_DIR, then "assets" relative
// to the working directory.
fs::path AssetsDir() {
    if (const char* a = std::getenv("STENCIL_ASSETS_DIR")) return a;
    if (const char* b = std::getenv("STENCIL_BINARY_DIR")) return fs::path(b) / "assets";
    return "assets";
}

struct Size {
    int w, h;
};

class ScreensLook : public ::testing::TestWithParam<Size> {};

// Builds the real screens once per size, then shows, settles and shoots one canvas after another.
// The checks cover lookup, element states and PNG size; no pixels are compared, so the look itself
// is left to people.
TEST_P(ScreensLook, EveryCanvasShowsOnItsMasterCanvasAndIsDrawn) {
    // Declared first so that the preferences are open before the screens are built and close only
    // after the harness is gone.
    uitest::PrefsFolder prefs;
    Size size = GetParam();
    engine::app::Harness h(size.w, size.h, 1.0 / 60.0);
    // One file stands for the whole art package. Without it the test still runs on plain images
    // and skips at the very end.
    bool haveArt = fs::exists(AssetsDir() / "UI/Panel.png");
    if (haveArt) engine::Resources::SetRoot(AssetsDir());

    // The game's camera background stands behind the screens.
    engine::GameObject* back = engine::ui::CreateUIObject("Backdrop");
    back->AddComponent<engine::ui::Canvas>()->SetSortingOrder(-10);
    back->AddComponent<engine::ui::CanvasScaler>();
    engine::GameObject* fill = engine::ui::CreateUIObject("Fill", back->GetTransform());
    engine::ui::GetRect(fill)->Stretch();
    fill->AddComponent<engine::ui::Image>()->SetColor(engine::Color::FromBytes(0xfd, 0xe9, 0xc8));

    Game::Scene::Screens screens = Game::Scene::BuildScreens();
    Game::UI::UIController* ui = screens.Controller;
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->GetBlockUIInput());
    h.Step();

    // A folder per size keeps the two runs from overwriting each other, as in
    // screenshots/1080x2340/Home.png.
    fs::path outDir = fs::path(std::getenv("STENCIL_BINARY_DIR") ? std::getenv("STENCIL_BINARY_DIR") : ".") /
                      "screenshots" / (std::to_string(size.w) + "x" + std::to_string(size.h));
    fs::create_directories(outDir);
    // Game time passes undrawn but for its last frame: only the frames shot are looked at,
    // and a frame at these sizes costs the most to draw.
    using Frames = engine::app::Harness::Frames;
    // The last frame is taken out of the undrawn time and then drawn: settle(1.5) steps 1.5 - 1/60
    // s undrawn and one frame drawn, 1.5 s in all. The time passed must therefore be longer than
    // one frame.
    auto settle = [&](double seconds) {
        h.StepSeconds(seconds - h.Dt(), Frames::Undrawn);
        h.Step();
    };
    // Settles first, so the framebuffer holds a drawn frame from 1.5 s after whatever the caller
    // has just started.
    auto shoot = [&](const std::string& name) {
        settle(1.5);
        auto png = engine::render::RenderSystem::Get().Framebuffer().EncodeToPNG();
        std::ofstream(outDir / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        EXPECT_GT(png.size(), 1000u) << name;
    };

    struct Shown {
        const char* name;
        BUI::UIMasterCanvas* master;
    };
    // Each name is looked up only on the master given beside it. A canvas added to the screens
    // needs an entry here to be shown and shot.
    const Shown all[] = {
        {"Home", ui->MasterCanvas()},        {"Gameplay", ui->MasterCanvas()},
        {"Success", ui->MasterCanvas()},     {"GameOver", ui->MasterCanvas()},
        {"LevelSelect", ui->MasterCanvas()}, {"Settings", ui->PopupsCanvas()},
        {"RateApp", ui->PopupsCanvas()},     {"DailyReward", ui->PopupsCanvas()},
        {"GDPR", ui->GDPRCanvas()},          {"ExtraColors", ui->ExtraColorCanvas()},
    };
    for (const Shown& s : all) {
        SCOPED_TRACE(s.name);
        ui->HideAll();
        // HideAll leaves the GDPR and extra colour canvases up, so each needs its own call or it
        // would stay in the next picture.
        ui->HideGDPR();
        ui->HideExtraColor();
        settle(0.6);
        // Showing through the master itself gives the canvas whatever its view type; null means
        // the name isn't on that master, and the assert then ends the whole test.
        BUI::UICanvas* c = s.master->Show(s.name);
        ASSERT_NE(c, nullptr);
        if (std::string(s.name) == "Gameplay") {
            auto* view = c->GetComponent<Game::UI::GameplayViewController>();
            ASSERT_NE(view, nullptr);
            // Sample values are set before the shot so that the picture shows filled-in texts and
            // bars; index 11 reads as "LEVEL 12".
            view->UpdateLevelText(11);
            view->LevelProgressBar()->SetStageText(2, 5);
            view->LevelProgressBar()->ForceValue(0.45f);
        }
        if (std::string(s.name) == "Success") {
            auto* view = c->GetComponent<Game::UI::SuccessViewController>();
            ASSERT_NE(view, nullptr);
            view->UpdateLevelText(11);
            view->LevelProgressBar()->ForceValue(0.6f);
        }
        shoot(s.name);
        // By now the canvas has had the 1.5 s from shoot, so an element whose show animation takes
        // longer fails here.
        EXPECT_TRUE(c->CheckAllElementsReachedDesiredState(BUI::UIElement::State::Idle));
    }
    EXPECT_NE(ui->Show<Game::UI::HomeViewController>("Home"), nullptr);
    // The gift over the Success screen.
    auto* success = ui->Show<Game::UI::SuccessViewController>("Success");
    ASSERT_NE(success, nullptr);
    settle(1.0);
    screens.Gift->Prepare();
    success->LevelProgressBar()->Show(0.9f, 1.0f, nullptr, nullptr);
    shoot("SuccessGift");
    // Comes last because the macro returns from the test: every check above has run by then, with
    // or without art.
    if (!haveArt) SKIP_WITHOUT_CONTENT("no baked art in " << AssetsDir() << ": layout checked, screenshots plain");
}

// The heights give ratios of about 2.17 and 1.78 to the same width.
INSTANTIATE_TEST_SUITE_P(Phones, ScreensLook, ::testing::Values(Size{1080, 2340}, Size{1080, 1920}));

}  // namespace
