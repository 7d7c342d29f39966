#pragma once
// A launch of the real scene "Main" in the in-process harness (the shared scene fixture)
// with a fresh data folder, a small resource folder of level files, a clock standing
// still at a chosen day, and the outside services and screens replaced by recorders
// that answer as configured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/mediation/MediationSdk.h"
#include "tests/game/support/SceneFixture.h"

namespace spine_test {

// Records every call the spine makes on the outside services, in order.
struct ServicesRecorder {
    std::vector<std::string> calls;
    std::map<std::string, std::string> remote;  // remote variables; absent = ""
    std::map<std::string, std::string> metadata;
    std::vector<std::function<void(const Game::Core::MediationSdkConfiguration&)>> handlers;
    bool crossPromoInstance = true;
    bool userConsent = false;

    void Install(Game::Core::GameServices& s) {
        using Game::Core::AdUnitKind;
        s.SetIdForMediationAdapter = [this](const std::string& id) { calls.push_back("SetIdForAd " + id); };
        s.SetAdapterSdkKey = [this](const std::string&) { calls.push_back("SetSdkKey"); };
        s.SetAdapterIdForAdUnit = [this](AdUnitKind kind, const std::string&) {
            const char* names[] = {"interstitial", "rewarded", "banner"};
            calls.push_back(std::string("SetIdForAdUnit ") + names[static_cast<int>(kind)]);
        };
        s.InitializeVantor = [this](const std::string& key, bool debug) {
            calls.push_back("Vantor.Initialize " + std::to_string(key.size()) + (debug ? " debug" : " release"));
        };
        s.SetMetadataValue = [this](const std::string& k, const std::string& v) {
            metadata[k] = v;
            calls.push_back("SetMetadataValue " + k + "=" + v);
        };
        s.ShowBanner = [this] { calls.push_back("ShowBanner"); };
        s.SubscribeSdkInitialized = [this](auto h) {
            handlers.push_back(std::move(h));
            calls.push_back("Subscribe");
        };
        s.GetRemoteVariable = [this](const std::string& name) {
            auto it = remote.find(name);
            return it == remote.end() ? std::string() : it->second;
        };
        s.SetHasUserConsent = [this](bool v) {
            userConsent = v;
            calls.push_back(std::string("SetHasUserConsent ") + (v ? "true" : "false"));
        };
        s.HasUserConsent = [this] { return userConsent; };
        s.InitializeCrossPromo = [this] { calls.push_back("CrossPromo.Initialize"); };
        s.CrossPromoHasInstance = [this] { return crossPromoInstance; };
        s.ShowCrossPromoView = [this](float x, float y, float w, float h, float r) {
            calls.push_back("CrossPromo.Show " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                            std::to_string(int(w)) + "," + std::to_string(int(h)) + "," + std::to_string(int(r)));
        };
        s.HideCrossPromoView = [this] { calls.push_back("CrossPromo.Hide"); };
        s.LogStartGame = [this] { calls.push_back("LogStartGame"); };
    }

    // The mediation SDK reports that it has initialised.
    void FireInitialized(int consentDialogState) {
        Game::Core::MediationSdkConfiguration c;
        c.ConsentDialogState = consentDialogState;
        for (auto& h : handlers) h(c);
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

struct ScreensRecorder {
    std::vector<std::string> calls;
    bool settingsAvailable = true;
    bool gdprActive = false;
    std::function<void()> onBack, onHome, onLevels;

    void Install(Game::Core::GameScreens& s) {
        s.Show = [this](const std::string& name) {
            calls.push_back("Show " + name);
            return true;
        };
        s.HidePopups = [this] { calls.push_back("HidePopups"); };
        s.ShowSettingsPopup = [this](auto back, auto home, auto levels) {
            if (!settingsAvailable) return false;
            onBack = back, onHome = home, onLevels = levels;
            calls.push_back("Show Settings");
            return true;
        };
        s.ShowDailyRewardPopup = [this] {
            calls.push_back("Show DailyReward");
            return true;
        };
        s.ShowGdprPopupFirstPage = [this] {
            gdprActive = true;
            calls.push_back("Show GDPR page 0");
            return true;
        };
        s.IsGdprPopupActive = [this] { return gdprActive; };
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

class SpineTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        folders.Open("spine-test");
        root = folders.Root;
        SetDay(2026, 3, 10);
        Game::Scene::MainScene::Register();
        Game::Scene::MainScene::BeforeStartUp().Reset([this](Game::Core::GameEngine& e) {
            if (!realServices) services.Install(e.Services);
            screens.Install(e.Screens);
        });
    }
    void TearDown() override {
        CloseScene();
        BuildSettings::Set(BuildSettings::Defaults());
        platform::mediation::MediationSdk::SetDefaultSettings({});
        engine::Clock::ResetSource();
        folders.Close();
    }

    void SetDay(int year, int month, int day) { engine::Clock::SetFixedLocal(engine::DateTime(year, month, day, 12, 0, 0)); }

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

    // Starts the game (a new process, as far as the game can tell) and runs one frame.
    void Launch() {
        harness.reset();  // the old run's last calls are not this run's
        services.calls.clear();
        services.handlers.clear();
        screens.calls.clear();
        LaunchScene();
    }

    std::string CurrentStateName() { return StateName(); }

    std::filesystem::path root;
    // Launch with the services SDK and the mediation stand-in instead of the recorder.
    bool realServices = false;
    ServicesRecorder services;
    ScreensRecorder screens;
};

}  // namespace spine_test
