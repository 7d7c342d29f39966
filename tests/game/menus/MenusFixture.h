#pragma once
// A launch of the real scene "Main" (the shared scene fixture) with the real screens and menus, the services SDK
// and the mediation stand-in, a fresh data folder, a few level files, and a clock
// standing still. Later launches are not first boots unless asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/render/Texture2D.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/LevelsManager.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/platform/mediation/screens/AdvertScreens.h"
#include "game/scene/MainScene.h"
#include "game/scene/menus/MenusBuilder.h"
#include "game/sdk/Vantor.h"
#include "tests/game/support/SceneFixture.h"

namespace menus_test {

class MenusTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        folders.Open("menus-test");
        root = folders.Root;
        for (int i = 0; i < 6; ++i) WriteLevel(i);
        engine::Clock::SetFixedLocal(engine::DateTime(2026, 3, 10, 12, 0, 0));
        engine::Application::SetUrlOpener([](const std::string&) { return true; });
        mediation.InitDelay = 0.1f;
        mediation.Rewarded.LoadDelay = 0.05f;
        mediation.Interstitial.LoadDelay = 0.05f;
        Game::Scene::MainScene::Register();
    }
    void TearDown() override {
        CloseScene();
        platform::mediation::MediationSdk::SetDefaultSettings({});
        engine::Clock::ResetSource();
        engine::Application::SetUrlOpener(nullptr);
        folders.Close();
    }

    void WriteLevel(int index) {
        auto dir = root / "assets/Game/Levels_0";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / ("Level_" + std::to_string(index) + ".json"))
            << R"({"Index": )" << index << R"(, "Picture": "Picture_)" << index
            << R"(", "StageCount": 3, "NextLevelFirstStageExtraColorType": "Pink"})";
        scene_test::WritePlayablePicture(root / "assets", "Picture_" + std::to_string(index));
    }
    // A small photo of a finished level where the snapshot camera writes it.
    static void WriteSnapshot(int index) {
        auto texture = std::make_shared<engine::render::Texture2D>(8, 10);
        auto png = texture->EncodeToPNG();
        std::ofstream(Game::Core::LevelsManager::SnapshotFilePath(index), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Starts the game; unless firstBoot, the stored state says it ran before today.
    void Launch(bool firstBoot = false) {
        if (!firstBoot) {
            if (PrefsManager::FirstBoot::Get_FirstBoot()) PrefsManager::FirstBoot::Set_FirstBoot();
            if (!dailyGiftDue && PrefsManager::Stats::Get_LastCollectedDailyRewardDate().Year() == 2000) {
                auto today = engine::Clock::Now();
                PrefsManager::Stats::Set_LastCollectedDailyRewardDate(today.Day(), today.Month(), today.Year());
            }
        }
        harness.reset();
        vantor::Vantor::Reset();  // a new process as far as the services can tell
        platform::mediation::MediationSdk::SetDefaultSettings(mediation);
        LaunchScene(screenWidth, screenHeight);
        // The scene's own screens, menus and adverts.
        controller = Engine()->_uiController.Get();
        ASSERT_NE(controller, nullptr);
        menus = {};
        menus.Settings = engine::FindObjectOfType<Game::Menus::SettingsPopup>(true);
        menus.LevelSelect = engine::FindObjectOfType<Game::Menus::LevelSelectPopup>(true);
        menus.RateApp = engine::FindObjectOfType<Game::Menus::RateAppPopup>(true);
        menus.Gdpr = engine::FindObjectOfType<Game::Menus::GDPRPopup>(true);
        menus.Banner = engine::FindObjectOfType<Game::Menus::GDPR_MessagePopup>(true);
        menus.DailyReward = engine::FindObjectOfType<Game::Rewards::DailyRewardPopup>(true);
        adverts = engine::FindObjectOfType<platform::mediation::AdvertScreens>(true);
        ASSERT_TRUE(menus.Settings && menus.LevelSelect && menus.RateApp && menus.Gdpr && menus.Banner &&
                    menus.DailyReward && adverts);
    }

    Game::UI::UIController* UI() { return controller; }
    platform::mediation::MediationSdk& Sdk() { return platform::mediation::MediationSdk::Get(); }
    int CountCalls(const std::string& prefix) {
        int n = 0;
        for (auto& c : Sdk().Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::filesystem::path root;
    platform::mediation::MediationSettings mediation;
    bool dailyGiftDue = false;
    // A phone's 9:16 screen at half the canvases' reference size: the menus' flows do not
    // depend on the pixel count, which sets the cost of every drawn frame. Tests whose
    // pictures are looked at set the full size.
    int screenWidth = 540, screenHeight = 960;
    Game::UI::UIController* controller = nullptr;
    Game::Scene::Menus menus;
    platform::mediation::AdvertScreens* adverts = nullptr;
};

}  // namespace menus_test
