// Every screen and popup of the shipped scene "Main", rendered at three phone sizes and
// held against reference PNGs kept in tests/game/golden/images (a quarter of the
// screen's size; people review them when they change). Deterministic: fixed frame time,
// random seed and clock, a fresh data folder, the build's baked content.
// Regenerate after an intended change of the look: scripts/golden (see README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GoldenImage.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "game/core/states/GameplayState.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/tutorial/TutorialController.h"
#include "game/menus/RateAppPopup.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/ui/screens/SuccessViewController.h"
#include "game/ui/screens/UIController.h"
#include "tests/game/support/SceneFixture.h"

namespace golden_test {
namespace {

namespace fs = std::filesystem;

struct Size {
    int w, h;
};

class GoldenScreens : public scene_test::SceneTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        assets = scene_test::BakedAssets();
        if (assets.empty()) GTEST_SKIP() << "no baked content (run the baker into the build's assets folder)";
        folders.Open("golden-test", false, assets);
        engine::Clock::SetFixedLocal(engine::DateTime(2026, 3, 10, 9, 30, 0));
        engine::Random::InitState(7);
        Game::Scene::MainScene::Register();
        const char* src = std::getenv("STENCIL_SOURCE_DIR");
        refDir = fs::path(src ? src : ".") / "tests/game/golden/images";
        const char* bin = std::getenv("STENCIL_BINARY_DIR");
        lookDir = fs::path(bin ? bin : ".") / "screenshots/golden";
    }
    void TearDown() override {
        if (assets.empty()) return;
        CloseScene();
        engine::Clock::ResetSource();
        folders.Close();
    }

    std::string SizeName() const { return std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h); }
    // Renders the next frame and holds it against its reference.
    void Expect(const std::string& name) {
        SCOPED_TRACE(name);
        harness->Step();
        const auto& frame = engine::render::RenderSystem::Get().Framebuffer();
        if (std::getenv("STENCIL_GOLDEN_FULL")) {  // full-size renders for a close look
            fs::create_directories(lookDir / "full");
            auto png = frame.EncodeToPNG();
            std::ofstream(lookDir / "full" / (name + "_" + SizeName() + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
        auto reduced = GoldenImage::Reduce(frame);
        Verdict v = GoldenImage::Check(*reduced, refDir / (name + "_" + SizeName() + ".png"), lookDir / SizeName());
        EXPECT_TRUE(v.Ok) << v.Message;
        ++checked;
    }
    Game::UI::UIController* UI() { return Game::Core::GameEngine::UIController(); }
    // A button on a visible screen or popup, by the name of its object.
    engine::GameObject* Control(const std::string& name) {
        for (BUI::UIMasterCanvas* m : {UI()->MasterCanvas(), UI()->PopupsCanvas(), UI()->ExtraColorCanvas()})
            for (auto* c : m->FindVisibleCanvases())
                for (auto* b : c->GetGameObject()->GetComponentsInChildren<engine::ui::Button>(false))
                    if (b->GetGameObject()->name == name) return b->GetGameObject();
        return nullptr;
    }
    void Press(const std::string& name, double settle) {
        engine::GameObject* go = Control(name);
        ASSERT_NE(go, nullptr) << name;
        TapObject(go);
        Settle(settle);
    }
    // Game time passes undrawn but for its last frame: only the frames held against the
    // references are looked at, and a tap finds its button where the last drawn frame
    // laid it out.
    void Settle(double seconds) {
        harness->StepSeconds(seconds - harness->Dt(), Frames::Undrawn);
        harness->Step();
    }
    bool WaitFor(const std::function<bool()>& pred, double maxSeconds) {
        return harness->StepUntil(pred, maxSeconds, Frames::Undrawn);
    }
    using Frames = engine::app::Harness::Frames;
    Game::UI::SuccessViewController* SuccessView() {
        return UI()->MasterCanvas()->GetGameObject()->GetComponentInChildren<Game::UI::SuccessViewController>(true);
    }

    fs::path assets, refDir, lookDir;
    int checked = 0;
};

TEST_P(GoldenScreens, EveryScreenAndPopupLooksAsReviewed) {
    LaunchScene(GetParam().w, GetParam().h);
    // A first launch goes straight to the first level.
    ASSERT_TRUE(WaitFor([] { return Game::Core::GameEngine::PlayerController()->AllowInput; }, 15.0));
    Settle(1.0);
    Expect("Gameplay");

    Press("SettingsButton", 1.0);
    Expect("Settings");
    Press("Levels", 1.2);
    Expect("LevelSelect");
    Press("Exit", 1.0);
    Press("SettingsButton", 1.0);
    Press("Home", 2.0);
    Expect("Home");

    ASSERT_TRUE(Engine()->Screens.ShowDailyRewardPopup());
    Settle(1.0);
    Expect("DailyReward");
    UI()->HidePopups();
    Settle(0.6);
    ASSERT_NE(UI()->ShowPopup<Game::Menus::RateAppPopup>("RateApp"), nullptr);
    Settle(1.0);
    Expect("RateApp");
    UI()->HidePopups();
    Settle(0.6);
    ASSERT_TRUE(Engine()->Screens.ShowGdprPopupFirstPage());
    Settle(1.0);
    Expect("Consent");
    UI()->HideGDPR();
    Settle(0.6);

    // The first level again, finished: the gift bar fills up and the gift comes in.
    Press("PlayButton", 0.5);
    ASSERT_TRUE(WaitFor([] { return Game::Core::GameEngine::PlayerController()->AllowInput; }, 15.0));
    PrefsManager::LevelProgressBar::Set_Fill(95.0f);
    // Straight to the success screen; the hand goes as at a picture's end.
    Game::Core::GameEngine::TutorialController()->SetFirstLevelTutorialActive(false, false);
    States()->SwitchState("SuccessState");
    ASSERT_TRUE(WaitFor([&] { return Visible(UI()->MasterCanvas()) == "Success"; }, 5.0));
    Settle(1.0);
    Expect("Success");
    auto* gift = SuccessView()->LevelProgressBar()->GetGift();
    auto grown = [&] { return gift->_getItButton->GetTransform()->LocalScale().x > 0.99f; };
    ASSERT_TRUE(WaitFor([&] { return gift->_getItButton->GetGameObject()->ActiveSelf() && grown(); }, 8.0));
    Settle(1.0);
    Expect("Gift");
    TapObject(gift->_getItButton->GetGameObject());
    Settle(2.6);
    Expect("GiftOpened");
    ASSERT_TRUE(WaitFor(
        [&] {
            auto* next = Control("NextLevelButton");
            return next && next->GetComponent<engine::ui::Button>()->Interactable();
        },
        8.0));
    Settle(1.0);
    Press("NextLevelButton", 0.8);
    Expect("NextLevelComing");
    ASSERT_TRUE(WaitFor([] { return Game::Core::GameEngine::PlayerController()->AllowInput; }, 15.0));
    Settle(1.0);
    Expect("GameplayWithPatterns");
    // Home after a level: nothing of the success screen (its gift bar) over PLAY.
    Settle(3.0);
    Press("SettingsButton", 1.0);
    Press("Home", 2.0);
    Expect("HomeAfterLevel");
    EXPECT_EQ(checked, 13);
}

INSTANTIATE_TEST_SUITE_P(Phones, GoldenScreens, ::testing::Values(Size{720, 1280}, Size{1080, 1920}, Size{1080, 2340}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace golden_test
