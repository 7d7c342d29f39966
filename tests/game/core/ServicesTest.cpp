// Start-up and the initialised event through the services SDK and the mediation SDK
// stand-in, as the game runs them.
#include "SpineFixture.h"

#include "game/persistence/PrefsManager.h"
#include "game/platform/BuildSettings.h"
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"

using namespace spine_test;
using platform::mediation::ConsentDialogState;
using platform::mediation::MediationSdk;
using vantor::Ads::Networks::ApplovinMaxSdk::AdsNetworkApplovinMaxSdk;

TEST_F(SpineTest, TheStandInsCarryTheRemoteValuesAndTheConsentSituation) {
    mediation.InitDelay = 0.1f;
    mediation.ConsentDialog = ConsentDialogState::Applies;
    mediation.RemoteVariables = {{"ad_start", "12"}, {"ad_frequency", "30"}, {"order", "1"}, {"peel", "0"}};
    Launch();

    const BuildSettings& settings = BuildSettings::Current();
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::InterstitialAdUnitIdentifier(), settings.InterstitialAdUnitId);
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::RewardedAdUnitIdentifier(), settings.RewardedAdUnitId);
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::BannerAdUnitIdentifier(), settings.BannerAdUnitId);

    AwaitSdk();
    EXPECT_EQ(Engine()->Order, 1);
    EXPECT_EQ(Engine()->Peel, 0);
    EXPECT_FLOAT_EQ(Engine()->AD_start, 12.0f);
    EXPECT_EQ(PrefsManager::FirstBoot::Get_LevelOrder(), 1);
    EXPECT_TRUE(harness->Logs().Contains("show banner"));
    // Consent applies and the popup was never shown: consent given, popup on page 0.
    EXPECT_TRUE(Engine()->shouldShowPrivacyButton);
    EXPECT_TRUE(MediationSdk::Get().HasUserConsent());
    EXPECT_EQ(Consent(), "GDPR");
}

TEST_F(SpineTest, TheCrossPromotionViewOfTheStandInFollowsHome) {
    PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Stats::Set_LastCollectedDailyRewardDate(10, 3, 2026);
    Launch();
    ASSERT_EQ(CurrentStateName(), "HomeState");
    // The plug-in was started during start-up; home keeps asking until it exists.
    ASSERT_TRUE(harness->StepUntil([] { return MediationSdk::Get().IsCrossPromoShowing(); }, 12.0));
    States()->SwitchState("GameOverState");
    EXPECT_FALSE(MediationSdk::Get().IsCrossPromoShowing());
}
