#pragma once
// The real scene "Main" as the game builds it (the shared scene fixture), with the baked
// content and a fresh data folder. Adverts come from a test network registered with the
// services SDK beside the game's mediation adapter (the configuration of ConfigureSdk
// names it), which keeps each advert open until the test ends it. The game starts as on
// a first install: level 0 is being played.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Input.h"
#include "game/core/GameStatesManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/core/states/GameplayState.h"
#include "game/core/states/SuccessState.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/paint/PaintSystemEngine.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/sdk/config/ConfigurationJson.h"
#include "game/scene/MainScene.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/SuccessViewController.h"
#include "game/ui/screens/UIController.h"
#include "tests/game/extracolor/RewardFixture.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/support/RequiredContent.h"

namespace flow_test {

namespace fs = std::filesystem;
using reward_test::HeldAds;

class FlowTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        assets = scene_test::BakedAssets();
        if (assets.empty()) SKIP_WITHOUT_CONTENT("no baked content (run the baker into the build's assets folder)");
        folders.Open("flow-test", false, assets);
        root = folders.Root;
        HeldAds::Clear();
        vantor::VantorAdsManager::Reset();
        // Beside the game's own mediation adapter, which still brings the mediation SDK up.
        vantor::Ads::AdsManager::AdapterRegistry().push_back([] { return std::make_shared<HeldAds>(); });
        Game::Scene::MainScene::Register();
    }
    void TearDown() override {
        if (assets.empty()) return;
        CloseScene();
        vantor::Ads::AdsManager::Reset();
        folders.Close();
    }

    // A tall phone's 19.5:9 screen at a third of the reference size: the flows do not
    // depend on the pixel count, which sets the cost of every drawn frame.
    void Launch(int width = 360, int height = 780) { LaunchScene(width, height); }
    // Launches and waits until the first stencil is pinned and input is on.
    void LaunchAndPin() {
        Launch();
        ASSERT_TRUE(harness->StepUntil([this] { return Player()->AllowInput; }, 10.0)) << "stencil never pinned";
    }

    // Ends the pinned stage as a fully painted one would end (the measured coverage says
    // nothing is left) and waits until input is off for the stage's end.
    void EndStage() {
        ASSERT_TRUE(
            harness->StepUntil([this] { return Player()->AllowInput && Paint()->FirstCaptureFinished(); }, 10.0))
            << "stencil never pinned";
        Paint()->VisiblePercentPicture = 0.0f;
        ASSERT_TRUE(harness->StepUntil([this] { return !Player()->AllowInput; }, 1.0)) << "the stage did not end";
    }
    // The last stencil is waiting for the player: the peel by hand is ready.
    bool HemWaiting() {
        auto* peel = Game::Core::GameEngine::RemoveCompletedTemplateManager();
        auto* curl = peel ? peel->CurlEffectController.Get() : nullptr;
        auto* handler = curl ? curl->_curlEffectHandler.Get() : nullptr;
        return handler && handler->CanBeDragged && !curl->PeelingCompleted;
    }
    // Drags the last stencil's lifted corner up and to the right, past the peel's reach.
    void PeelByHand() {
        ASSERT_TRUE(harness->StepUntil([this] { return HemWaiting(); }, 10.0)) << "no hem to peel";
        const auto canvas = Paint()->Canvas();
        engine::Vector2 from = ScreenOf(canvas.CanvasMinPosition + engine::Vector3(1.5f, 1.5f, 0));
        engine::Vector2 to = ScreenOf(canvas.CanvasMinPosition + engine::Vector3(7.5f, 9.5f, 0));
        harness->Drag(from.x, from.y, to.x, to.y, 0.5);
    }
    // Plays every stage of the level being played, the last peeled by hand, until the
    // success state has taken over.
    void PlayLevel() {
        while (StateName() == "GameplayState") {
            EndStage();
            if (!Gameplay()->CurrentPicture()->CanGoNextTemplate() && StateName() == "GameplayState") {
                PeelByHand();
                ASSERT_TRUE(harness->StepUntil([this] { return StateName() == "SuccessState"; }, 5.0));
            }
        }
    }

    Game::Core::GameplayState* Gameplay() { return States()->GetGameState<Game::Core::GameplayState>(); }
    Game::Core::SuccessState* Success() { return States()->GetGameState<Game::Core::SuccessState>(); }
    Game::Core::GameData& Data() { return *Game::Core::GameEngine::GameData(); }
    Game::Gameplay::Player::PlayerController* Player() { return Game::Core::GameEngine::PlayerController(); }
    Game::Gameplay::Paint::PaintSystemEngine* Paint() { return Game::Core::GameEngine::PaintSystemEngine(); }
    Game::UI::UIController* UI() { return Game::Core::GameEngine::UIController(); }
    Game::UI::SuccessViewController* SuccessView() {
        for (auto* v :
             UI()->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::SuccessViewController>(true))
            return v;
        return nullptr;
    }
    std::shared_ptr<Game::Core::Level> LevelAt(int index) {
        return Game::Core::GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(index);
    }
    // The services SDK's configuration arrives naming the test network for both kinds of
    // advert, with this metadata.
    void ConfigureSdk(const std::vector<std::pair<std::string, std::string>>& meta) {
        vantor::Config::DownloadConfigResult r;
        r.Success = true;
        auto& j = r.ConfigurationJson;
        j.config_ts = j.adn_ts = j.cdn_ts = j.meta_ts = "1";
        j.networks = std::vector<vantor::Config::NetworkJson>{{"1", "1", "tests.HeldAds", "interstitial", "1"},
                                                              {"1", "2", "tests.HeldAds", "video", "1"}};
        j.meta.emplace();
        for (const auto& [k, v] : meta) j.meta->push_back({k, v});
        vantor::Vantor::OnDownloadConfigCompleted(r);
    }
    // Screen pixels (top-left origin, as the harness takes them) of a world point.
    engine::Vector2 ScreenOf(engine::Vector3 world) {
        auto* cam = Game::Core::GameEngine::GameCamera2D()->CameraComponent();
        engine::Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, static_cast<float>(engine::Screen::Height()) - s.y};
    }

    fs::path assets, root;
};

}  // namespace flow_test
