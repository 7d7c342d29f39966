// Start-up and the initialised event through the services SDK and the mediation SDK
// stand-in, as the game runs them.
#include "SpineFixture.h"

#include <chrono>
#include <thread>

#include "game/persistence/PrefsManager.h"
#include "game/platform/BuildSettings.h"
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"

using namespace spine_test;
using platform::mediation::ConsentDialogState;
using platform::mediation::MediationSdk;
using platform::mediation::MediationSettings;
using vantor::Ads::Networks::ApplovinMaxSdk::AdsNetworkApplovinMaxSdk;

namespace {

// Steps frames until pred holds, letting real time pass too: the services SDK's
// configuration request is a real (refused) connection.
bool StepUntilReal(engine::app::Harness& h, const std::function<bool()>& pred, double realSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

// No configuration server: a loopback port where nothing listens refuses at once.
BuildSettings OfflineSettings() {
    BuildSettings s = BuildSettings::Defaults();
    s.ConfigServerBaseUrl = "http://127.0.0.1:9";
    s.ContentServerBaseUrl = "http://127.0.0.1:9";
    s.TestServerBaseUrl = "http://127.0.0.1:9";
    return s;
}

}  // namespace

TEST_F(SpineTest, TheStandInsCarryTheRemoteValuesAndTheConsentSituation) {
    realServices = true;
    BuildSettings::Set(OfflineSettings());
    MediationSettings m;
    m.InitDelay = 0.1f;
    m.ConsentDialog = ConsentDialogState::Applies;
    m.RemoteVariables = {{"ad_start", "12"}, {"ad_frequency", "30"}, {"order", "1"}, {"peel", "0"}};
    MediationSdk::SetDefaultSettings(m);
    Launch();

    const BuildSettings& settings = BuildSettings::Current();
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::InterstitialAdUnitIdentifier(), settings.InterstitialAdUnitId);
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::RewardedAdUnitIdentifier(), settings.RewardedAdUnitId);
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::BannerAdUnitIdentifier(), settings.BannerAdUnitId);

    ASSERT_TRUE(StepUntilReal(*harness, [] { return MediationSdk::Get().IsInitialized(); }, 20.0));
    harness->Step();
    EXPECT_EQ(Engine()->Order, 1);
    EXPECT_EQ(Engine()->Peel, 0);
    EXPECT_FLOAT_EQ(Engine()->AD_start, 12.0f);
    EXPECT_EQ(PrefsManager::FirstBoot::Get_LevelOrder(), 1);
    EXPECT_TRUE(harness->Logs().Contains("show banner"));
    // Consent applies and the popup was never shown: consent given, popup on page 0.
    EXPECT_TRUE(Engine()->shouldShowPrivacyButton);
    EXPECT_TRUE(MediationSdk::Get().HasUserConsent());
    EXPECT_EQ(screens.Count("Show GDPR page 0"), 1);
}

TEST_F(SpineTest, TheCrossPromotionViewOfTheStandInFollowsHome) {
    realServices = true;
    BuildSettings::Set(OfflineSettings());
    PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Stats::Set_LastCollectedDailyRewardDate(10, 3, 2026);
    Launch();
    ASSERT_EQ(CurrentStateName(), "HomeState");
    // The plug-in was started during start-up; home keeps asking until it exists.
    ASSERT_TRUE(harness->StepUntil([] { return MediationSdk::Get().IsCrossPromoShowing(); }, 12.0));
    States()->SwitchState("GameOverState");
    EXPECT_FALSE(MediationSdk::Get().IsCrossPromoShowing());
}
