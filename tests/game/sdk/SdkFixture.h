#pragma once
// Shared set-up of the services SDK tests: a fresh runtime, a private data folder, build
// settings pointing at a real HTTP server on 127.0.0.1, and the SDK's process-wide state
// reset before and after each test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"
#include "tests/engine/io/web/LocalServer.h"
#include "tests/game/support/ServedBuildSettings.h"

namespace sdktest {

inline std::filesystem::path FreshFolder(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("stencil-sdk-" + name + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    return dir;
}

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = FreshFolder(info->name());
        engine::Application::SetPersistentDataPath(dataDir);
        engine::io::StoredPrefs::Open(dataDir);
        engine::Random::InitState(1234);
        vantor::Vantor::Reset();
        vantor::Ads::Networks::ApplovinMaxSdk::AdsNetworkApplovinMaxSdk::ResetSettings();
        platform::mediation::MediationSettings quick;
        quick.InitDelay = 0;
        quick.Interstitial.LoadDelay = quick.Rewarded.LoadDelay = 0;
        quick.Interstitial.ShowDuration = quick.Rewarded.ShowDuration = 0;
        platform::mediation::MediationSdk::SetDefaultSettings(quick);
        runtime = std::make_unique<engine::Runtime>();
    }
    void TearDown() override {
        vantor::Vantor::Reset();
        runtime.reset();
        server.Stop();
        engine::io::StoredPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Points the build settings' servers at the local server (started here).
    void StartServer() {
        server.Start();
        BuildSettings::Set(testsupport::ServedBuildSettings(server.Base()));
    }

    void Frame(double dt = 1.0 / 60.0) { runtime->Step(dt); }
    // Frames until pred holds; false when the wall-clock budget ran out.
    bool RunUntil(const std::function<bool()>& pred, double budgetSeconds = 5.0) {
        auto start = std::chrono::steady_clock::now();
        while (!pred()) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budgetSeconds)
                return pred();
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Advances game time by whole seconds (frames of a quarter second).
    void AdvanceSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5); ++i) Frame(0.25);
    }

    // Starts the SDK and waits for its start-up to end; returns the success flag.
    bool StartSdk(const std::string& appKey = "0123456789abcdef0123456789abcdef") {
        bool done = false, success = false;
        vantor::Vantor::OnInitializationCompleted().Add([&](bool ok) {
            done = true;
            success = ok;
        });
        vantor::Vantor::Initialize(appKey, false);
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return success;
    }

    std::filesystem::path dataDir;
    testsupport::LocalServer server;
    std::unique_ptr<engine::Runtime> runtime;
    engine::LogCapture log;
};

// A well-formed document: the mediation adapter for both ad types, some metadata.
inline std::string ConfigDocument(const std::string& meta = R"([{"key":"min_level_to_show_ad","value":"3"}])",
                                  const std::string& content = "") {
    std::string doc =
        R"({"app_id":"0123456789abcdef0123456789abcdef","config_ts":"10","adn_ts":"11","cdn_ts":"12","meta_ts":"13",
      "networks":[{"network_id":"1","type_id":"1","network_iid":"applovin_maxsdk","type_iid":"interstitial","weight":"1"},
                  {"network_id":"1","type_id":"2","network_iid":"applovin_maxsdk","type_iid":"video","weight":"1"}],
      "meta":)" +
        meta;
    if (!content.empty()) doc += R"(,"content":)" + content;
    return doc + "}";
}

}  // namespace sdktest
