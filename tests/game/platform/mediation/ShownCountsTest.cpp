// What the stand-in counts as put in front of the player (the autoplay summary reads
// these): a full-screen advert once it starts, a rewarded one's end by whether it paid,
// a banner or the cross-promotion view only when it goes from hidden to showing, and
// nothing for a show that never happened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/platform/mediation/MediationSdk.h"

using namespace platform::mediation;

namespace {

class ShownCounts : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("stencil-shown-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::io::StoredPrefs::Open(dir);
        MediationSettings s;
        s.Interstitial.ShowDuration = s.Rewarded.ShowDuration = 1.0f;
        s.Interstitial.LoadDelay = s.Rewarded.LoadDelay = 0.0f;
        MediationSdk::SetDefaultSettings(s);
    }
    void TearDown() override {
        runtime.reset();
        engine::io::StoredPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) runtime->Step(1.0 / 60.0);
    }
    // Loads, shows and lets `watch` seconds pass before the close button (or the end).
    void ShowRewarded(double watch) {
        MediationSdk& sdk = MediationSdk::Get();
        sdk.LoadRewardedAd("r");
        Seconds(0.1);
        sdk.ShowRewardedAd("r");
        Seconds(watch);
        sdk.CloseShowingAdvert();
        Seconds(0.1);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
};

TEST_F(ShownCounts, RewardedAdvertsByHowTheyEnded) {
    MediationSdk& sdk = MediationSdk::Get();
    ShowRewarded(1.2);  // watched to the end
    ShowRewarded(0.3);  // closed before it paid
    sdk.Settings().Rewarded.Outcome = AdOutcome::ClosedEarly;
    ShowRewarded(1.2);  // the outcome says the player left
    EXPECT_EQ(sdk.Shown().Rewarded, 3);
    EXPECT_EQ(sdk.Shown().RewardedCompleted, 1);
    EXPECT_EQ(sdk.Shown().RewardedClosedEarly, 2);
    EXPECT_EQ(sdk.Shown().Interstitials, 0);
}

TEST_F(ShownCounts, OnlyAdvertsThatReallyShowCount) {
    MediationSdk& sdk = MediationSdk::Get();
    sdk.ShowInterstitial("i");  // nothing loaded
    sdk.Settings().Interstitial.Outcome = AdOutcome::DisplayFailure;
    sdk.LoadInterstitial("i");
    Seconds(0.1);
    sdk.ShowInterstitial("i");
    Seconds(0.1);
    EXPECT_EQ(sdk.Shown().Interstitials, 0);
    sdk.Settings().Interstitial.Outcome = AdOutcome::Complete;
    sdk.LoadInterstitial("i");
    Seconds(0.1);
    sdk.ShowInterstitial("i");
    Seconds(1.2);
    EXPECT_EQ(sdk.Shown().Interstitials, 1);
}

TEST_F(ShownCounts, BannerAndCrossPromoCountEachAppearance) {
    MediationSdk& sdk = MediationSdk::Get();
    sdk.ShowBanner("b");  // no banner created
    sdk.CreateBanner("b", BannerPosition::BottomCenter);
    sdk.ShowBanner("b");
    sdk.ShowBanner("b");  // already up
    sdk.HideBanner("b");
    sdk.ShowBanner("b");
    EXPECT_EQ(sdk.Shown().Banners, 2);

    sdk.ShowCrossPromo(2, 30, 35, 35, 0);  // the plug-in has no instance yet
    sdk.InitializeCrossPromo();
    Seconds(0.1);
    sdk.ShowCrossPromo(2, 30, 35, 35, 0);
    sdk.ShowCrossPromo(2, 30, 35, 35, 0);
    sdk.HideCrossPromo();
    sdk.ShowCrossPromo(2, 30, 35, 35, 0);
    EXPECT_EQ(sdk.Shown().CrossPromos, 2);
}

}  // namespace
