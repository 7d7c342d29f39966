#pragma once
// A launch of the real scene "Main" in the in-process harness (the shared scene fixture)
// with a fresh data folder, a small resource folder of level files, a clock standing
// still at a chosen day, the services SDK's configuration served from 127.0.0.1 and the
// mediation stand-in answering as configured. Nothing of the scene is replaced: the
// tests read what the stand-ins, the stores and the screens hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/sdk/Vantor.h"
#include "game/ui/screens/UIController.h"
#include "tests/engine/io/web/LocalServer.h"
#include "tests/game/support/SceneFixture.h"
#include "tests/game/support/ServedBuildSettings.h"

namespace spine_test {

using platform::mediation::ConsentDialogState;
using platform::mediation::MediationSdk;

class SpineTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        folders.Open("spine-test");
        root = folders.Root;
        SetDay(2026, 3, 10);
        Game::Scene::MainScene::Register();
        // The services SDK's configuration: the mediation adapter for both advert kinds
        // and no metadata, so that what the game stores there is all there is.
        server.Http().Get(R"(/config/(\w+)/config.json)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(requestsMutex);
                configRequests.push_back(req.path);
            }
            res.set_content(
                R"({"app_id":"00000000000000000000000000000000","config_ts":"10","adn_ts":"11","cdn_ts":"12","meta_ts":"13",
                "networks":[{"network_id":"1","type_id":"1","network_iid":"applovin_maxsdk","type_iid":"interstitial","weight":"1"},
                {"network_id":"1","type_id":"2","network_iid":"applovin_maxsdk","type_iid":"video","weight":"1"}],"meta":[]})",
                "application/json");
        });
        server.Start();
        BuildSettings::Set(testsupport::ServedBuildSettings(server.Base()));
        mediation.InitDelay = 0;
    }
    void TearDown() override {
        CloseScene();
        server.Stop();
        BuildSettings::Set(BuildSettings::Defaults());
        MediationSdk::SetDefaultSettings({});
        engine::Clock::ResetSource();
        folders.Close();
    }

    void SetDay(int year, int month, int day) {
        engine::Clock::SetFixedLocal(engine::DateTime(year, month, day, 12, 0, 0));
    }

    // A baked level file in the fixture's resources, with a one-stage picture under its
    // name unless the test writes that picture itself.
    void WriteLevel(int order, int index, const std::string& picture, const std::string& next = "Pink") {
        auto dir = root / "assets" / ("Game/Levels_" + std::to_string(order));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / ("Level_" + std::to_string(index) + ".json"))
            << R"({"Index": )" << index << R"(, "Picture": ")" << picture << R"(", "StageCount": 3, )"
            << R"("NextLevelFirstStageExtraColorType": ")" << next << R"("})";
        scene_test::WritePlayablePicture(root / "assets", picture);
    }
    void WriteRawLevel(int order, int index, const std::string& text) {
        auto dir = root / "assets" / ("Game/Levels_" + std::to_string(order));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / ("Level_" + std::to_string(index) + ".json")) << text;
    }

    // Starts the game (a new process, as far as the game can tell) and runs one frame;
    // the mediation stand-in of this run follows `mediation`.
    void Launch() {
        harness.reset();  // the old run's stand-ins are not this run's
        vantor::Vantor::Reset();
        MediationSdk::SetDefaultSettings(mediation);
        {
            std::lock_guard<std::mutex> lock(requestsMutex);
            configRequests.clear();
        }
        mark = 0;
        // A phone's 9:16 screen at half the reference size: what these flows check does
        // not depend on the pixel count, which sets the cost of every drawn frame.
        LaunchScene(540, 960);
    }

    // Frames until the mediation stand-in has reported its initialisation (after the
    // services SDK fetched its configuration, a real request) and the frame it was
    // reported in has run.
    void AwaitSdk() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!MediationSdk::Get().IsInitialized() && std::chrono::steady_clock::now() < end) {
            harness->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(MediationSdk::Get().IsInitialized()) << "the mediation SDK never initialised";
    }

    std::vector<std::string> ConfigRequests() {
        std::lock_guard<std::mutex> lock(requestsMutex);
        return configRequests;
    }
    // The mediation stand-in's calls since the last Mark().
    void Mark() { mark = MediationSdk::Get().Calls().size(); }
    std::vector<std::string> Calls() const {
        const auto& all = MediationSdk::Get().Calls();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())),
                                        all.end());
    }
    int Count(const std::string& call) const {
        auto calls = Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    static constexpr const char* SHOW_BOX = "ShowCrossPromo(2,30,35,35,0)";
    static constexpr const char* HIDE_BOX = "HideCrossPromo()";

    Game::UI::UIController* UI() { return Game::UI::UIController::Current(); }
    std::string Screen() { return Visible(UI()->MasterCanvas()); }
    std::string Popups() { return Visible(UI()->PopupsCanvas()); }
    std::string Consent() { return Visible(UI()->GDPRCanvas()); }

    std::string CurrentStateName() { return StateName(); }

    std::filesystem::path root;
    platform::mediation::MediationSettings mediation;
    testsupport::LocalServer server;
    std::mutex requestsMutex;
    std::vector<std::string> configRequests;
    size_t mark = 0;
};

}  // namespace spine_test
