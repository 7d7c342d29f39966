/*
 * Gives reward tests a complete game world in which the test decides when and how an advert ends.
 * SetUp makes HeldAds the registered ad adapter, so an advert requested by game code lands in its
 * Pending queue as a pair of callbacks, and Finish() later runs one of them. The asset writers put
 * images on disk whose colours tell which kind and index was loaded, and AnalyticsNames() turns
 * the recorded events into strings that are easy to compare. Pending and the show counters are
 * static and so outlive a test; SetUp clears them before anything can show an advert.
 */
#pragma once
// A small world for the reward pieces: a harness runtime, fresh protected preferences,
// a resource folder with extra-colour assets written by the test, the game engine with
// its run record, extra-colour manager and audio system, and an ad network whose adverts
// stay open until the test completes or closes them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Harness.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/audio/AudioSystem.h"
#include "game/platform/AnalyticsHooks.h"
#include "game/core/GameEngine.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/ads/AdsManager.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "tests/game/support/SceneFixture.h"

namespace reward_test {

namespace fs = std::filesystem;

// A one-colour 4 x 4 PNG, so each image of an asset can be told apart.
inline void WritePng(const fs::path& file, uint8_t r, uint8_t g, uint8_t b) {
    auto tex = engine::render::Texture2D::Create(4, 4);
    tex->Fill({r, g, b, 255});
    fs::create_directories(file.parent_path());
    // A failed ASSERT_TRUE returns without a value, so this helper has to stay void.
    ASSERT_TRUE(tex->WritePNGFile(file.string()));
}

// Image k (0 pattern, 1 spray, 2 thumbnail) of pattern i is (10 k, i, 200).
inline void WriteExtraColorAsset(const fs::path& assets, const std::string& name) {
    // The name is used as folder, file name and Type alike, so it has to be spelled as the colour
    // type, such as "Green".
    const fs::path dir = assets / "Game/ExtraColor" / name;
    nlohmann::json j;
    j["Type"] = name;
    const char* files[] = {"Pattern", "Spray", "Mini"};
    const char* keys[] = {"Patterns", "SprayPatterns", "MiniPatterns"};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i) {
            std::string file = std::string(files[k]) + "_" + std::to_string(i);
            // For example, Spray_3 is filled with (10, 3, 200) and Mini_2 with (20, 2, 200): red
            // tells the kind and green the index.
            WritePng(dir / (file + ".png"), static_cast<uint8_t>(10 * k), static_cast<uint8_t>(i), 200);
            // The listed path is relative to the asset root and leaves out the .png ending.
            j[keys[k]].push_back("Game/ExtraColor/" + name + "/" + file);
        }
    // Comes after the images because a stream creates no folders; WritePng has made them by now.
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(assets / "Game/ExtraColor" / (name + ".json")) << j.dump();
}

// The analytics events recorded so far, as "name placement" (placement when given).
inline std::vector<std::string> AnalyticsNames() {
    std::vector<std::string> out;
    for (const auto& c : AnalyticsHooks::Calls()) {
        auto p = c.parameters.find("placement");
        out.push_back(c.name + (p == c.parameters.end() ? "" : " " + p->second));
    }
    return out;
}

// Rewarded and interstitial adverts that stay open until Finish().
class HeldAds : public vantor::Ads::IAdsNetwork,
                public vantor::Ads::IHasInterstitial,
                public vantor::Ads::IHasRewardedVideo {
public:
    struct Open {
        bool rewarded;
        vantor::Ads::AdCallback completed, failed;
    };
    // Static because the ad manager gets its adapter from a factory, which leaves the test no
    // instance to ask.
    static inline std::vector<Open> Pending;
    static inline int RewardedShows = 0, InterstitialShows = 0;
    // Drops open adverts without calling them, so callbacks left by one test never run in the
    // next.
    static void Clear() {
        Pending.clear();
        RewardedShows = InterstitialShows = 0;
    }
    // Ends the oldest open advert.
    static bool Finish(bool complete) {
        if (Pending.empty()) return false;
        Open o = Pending.front();
        // The entry is copied and removed before its callback runs, so a callback that opens
        // another advert adds to a queue that is already in order.
        Pending.erase(Pending.begin());
        (complete ? o.completed : o.failed)();
        return true;
    }

    void Initialize() override {}
    std::string QualifiedClassName() const override { return "tests.HeldAds"; }
    bool ShowInterstitial(vantor::Ads::AdCallback c, vantor::Ads::AdCallback f) override {
        ++InterstitialShows;
        Pending.push_back({false, c, f});
        return true;
    }
    void PreloadInterstitial() override {}
    bool HasInterstitial() override { return true; }
    bool ShowRewardedVideo(vantor::Ads::AdCallback c, vantor::Ads::AdCallback f) override {
        ++RewardedShows;
        Pending.push_back({true, c, f});
        return true;
    }
    void PreloadRewardedVideos() override {}
    bool HasRewardedVideo() override { return true; }
};

class RewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders.Open("reward-test");
        root = folders.Root;
        HeldAds::Clear();
        // Replaces the whole adapter list, and has to happen before Initialize() on the next line
        // for HeldAds to be the one in use.
        vantor::Ads::AdsManager::AdapterRegistry() = {[] { return std::make_shared<HeldAds>(); }};
        vantor::Ads::AdsManager::Initialize();

        harness = std::make_unique<engine::app::Harness>();
        auto* engineGo = engine::GameObject::Create("GameEngine");
        gameEngine = engineGo->AddComponent<Game::Core::GameEngine>();
        gameEngine->_gameData = std::make_shared<Game::Core::GameData>();
        gameEngine->_extraColorManager.Reset(
            engine::GameObject::Create("ExtraColorManager")->AddComponent<Game::Rewards::ExtraColorManager>());
        audio = engine::GameObject::Create("AudioSystem")->AddComponent<Game::Audio::AudioSystem>();
        gameEngine->_audioSystem.Reset(audio);
        gameEngine->_facebookAnalytics.Reset(
            engine::GameObject::Create("Analytics")->AddComponent<Game::Analytics::FacebookAnalytics>());
        // Empties the record after the objects are made, so a test sees only events from later on.
        AnalyticsHooks::Clear();
        harness->Step();
    }
    void TearDown() override {
        // The runtime goes first, while the ad manager and the folders it may still use exist.
        // Some tests call TearDown() and SetUp() again for each case, so the pair has to work
        // repeatedly.
        harness.reset();
        vantor::Vantor::Reset();
        vantor::Ads::AdsManager::Reset();
        folders.Close();
    }

    Game::Core::GameData& Data() { return *gameEngine->_gameData; }
    static void Unlock(ExtraColorType type, std::initializer_list<int> patterns) {
        for (int p : patterns)
            PrefsManager::ExtraColor::Set_ExtraColorPatternStatus(type, p, ExtraColorPatternStatus::Unlocked);
    }
    static ExtraColorPatternStatus Status(ExtraColorType type, int pattern) {
        return PrefsManager::ExtraColor::Get_ExtraColorPatternStatus(type, pattern);
    }

    scene_test::TestFolders folders;
    fs::path root;
    std::unique_ptr<engine::app::Harness> harness;
    Game::Core::GameEngine* gameEngine = nullptr;
    Game::Audio::AudioSystem* audio = nullptr;
};

}  // namespace reward_test
