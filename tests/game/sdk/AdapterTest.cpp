// The mediation adapter against the mediation SDK stand-in: which callback a show ends
// with for each outcome, that it never ends inside the show call, and that it keeps an
// ad of each kind loaded.
#include "tests/game/sdk/SdkFixture.h"

#include "game/sdk/ads/AdsManager.h"
#include "game/sdk/ads/VantorAdsManager.h"

using namespace vantor;
using namespace vantor::Ads::Networks::ApplovinMaxSdk;
using platform::mediation::AdOutcome;
using platform::mediation::MediationSdk;
using platform::mediation::MediationSettings;

namespace {

// Drives the adapter through `VantorAdsManager`, as a caller would: `Start` brings the managers up
// on a configuration written by hand, then `Show` records which callbacks one ad runs and in what
// order.
class AdapterTest : public sdktest::SdkTest {
protected:
    // Starts the ads managers on a parsed configuration that names the adapter, with the
    // stand-in set up as given; waits until both kinds are loaded (when they can be).
    void Start(const MediationSettings& settings) {
        // The outcomes are set before the configuration arrives, because completing it starts the
        // SDK and the first ad loads must already follow them.
        MediationSdk::Get().Configure(settings);
        // This id has to equal the network name in the entries below; it is what leads from the
        // configuration to this adapter type.
        VantorAdsManager::SetIdForAd<AdsNetworkApplovinMaxSdk>("applovin_maxsdk");
        AdsNetworkApplovinMaxSdk::OverrideSdkKey(std::string(86, 'k'));
        AdsNetworkApplovinMaxSdk::SetIdForAdUnit(AdsUnits::Interstitial, "0123456789abcdef");
        AdsNetworkApplovinMaxSdk::SetIdForAdUnit(AdsUnits::Rewarded, "fedcba9876543210");
        // Set after the two ids above; the banner test reads the interstitial id back and finds it
        // unchanged.
        AdsNetworkApplovinMaxSdk::SetIdForAdUnit(static_cast<AdsUnits>(7), "ignored");
        Config::DownloadConfigResult r;
        r.Success = true;
        auto& j = r.ConfigurationJson;
        j.config_ts = j.adn_ts = j.cdn_ts = j.meta_ts = "1";
        j.networks = std::vector<Config::NetworkJson>{{"1", "1", "applovin_maxsdk", "interstitial", "1"},
                                                      {"1", "2", "applovin_maxsdk", "video", "1"}};
        // Zero removes the wait before the first interstitial, so a test can show one straight
        // after `Start`.
        j.meta = std::vector<Config::MetaJson>{{"interstitial_first_boot", "0"}};
        Vantor::OnDownloadConfigCompleted(r);
        RunUntil([] { return MediationSdk::Get().IsInitialized(); });
        // Being initialized does not yet mean that ads are loaded; these frames give the first
        // loads time to finish or fail.
        Frames(3);
    }
    // The late-reward switch is passed on for rewarded ads only; an interstitial has no reward to
    // wait for.
    static MediationSettings Quick(AdOutcome outcome, bool rewardAfterHidden = false) {
        MediationSettings s;
        s.InitDelay = 0;
        s.Interstitial = {outcome, 0, 0, false};
        s.Rewarded = {outcome, 0, 0, rewardAfterHidden};
        return s;
    }
    // Runs one show and the frames after it; returns the callbacks in the order they ran.
    std::vector<std::string> Show(bool rewarded, bool* returned = nullptr) {
        std::vector<std::string> calls;
        auto completed = [&] { calls.push_back("completed"); };
        auto failed = [&] { calls.push_back("failed"); };
        bool r = rewarded ? VantorAdsManager::ShowRewardedVideo(completed, failed)
                          : VantorAdsManager::ShowInterstitial(completed, failed, "gameover");
        if (returned) *returned = r;
        // Checked only for a show that started, since a refused one may report its failure before
        // the call returns.
        if (r) {
            EXPECT_TRUE(calls.empty()) << "an ad that started never ends inside the call";
        }
        // At 60 frames a second this is 0.75 s. The callbacks write to the local `calls`, so the
        // ad has to be settled before the function returns.
        Frames(45);  // past the grace for a late reward
        return calls;
    }
};

// Each case expects exactly one callback. A reward that arrives after the ad is hidden still
// counts as completed, which is why a hidden ad without a reward cannot be failed at once.
TEST_F(AdapterTest, CallbackOfEachOutcome) {
    struct Case {
        const char* what;
        AdOutcome outcome;
        bool rewardAfterHidden;
        bool rewarded;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"rewarded: reward then hidden", AdOutcome::Complete, false, true, {"completed"}},
        {"rewarded: hidden then a late reward", AdOutcome::Complete, true, true, {"completed"}},
        {"rewarded: closed early", AdOutcome::ClosedEarly, false, true, {"failed"}},
        {"rewarded: display failure", AdOutcome::DisplayFailure, false, true, {"failed"}},
        {"interstitial: closed", AdOutcome::Complete, false, false, {"completed"}},
        {"interstitial: display failure", AdOutcome::DisplayFailure, false, false, {"failed"}},
    };
    for (const auto& c : cases) {
        Vantor::Reset();
        // The old runtime is destroyed before the next is made; assigning the new one directly
        // would have both alive for a moment.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        Start(Quick(c.outcome, c.rewardAfterHidden));
        bool returned = false;
        EXPECT_EQ(Show(c.rewarded, &returned), c.calls) << c.what;
        EXPECT_TRUE(returned) << c.what;
        // Whatever happened, a new ad of the kind is loaded for the next show.
        EXPECT_TRUE(c.rewarded ? VantorAdsManager::HasRewardedVideo() : VantorAdsManager::HasInterstitial("home"))
            << c.what;
    }
}

// The grace is bracketed from both sides: no callback after 12 frames (0.2 s), the failure by 42
// frames (0.7 s). The second half starts a new show inside the grace, which must settle the
// waiting one instead of dropping or mixing up its callbacks.
TEST_F(AdapterTest, RewardedAdClosedWithoutRewardFailsAfterTheGraceOrAtTheNextShow) {
    Start(Quick(AdOutcome::ClosedEarly));
    std::vector<std::string> calls;
    ASSERT_TRUE(VantorAdsManager::ShowRewardedVideo([&] { calls.push_back("first completed"); },
                                                    [&] { calls.push_back("first failed"); }));
    Frames(12);  // hidden has arrived; 0.2 s into the grace
    EXPECT_TRUE(calls.empty());
    Frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"first failed"}));

    calls.clear();
    ASSERT_TRUE(VantorAdsManager::ShowRewardedVideo([&] { calls.push_back("second completed"); },
                                                    [&] { calls.push_back("second failed"); }));
    // Short enough that the second ad is still waiting for its reward when the third show begins.
    Frames(6);
    ASSERT_TRUE(calls.empty());
    VantorAdsManager::ShowRewardedVideo([&] { calls.push_back("third completed"); },
                                        [&] { calls.push_back("third failed"); });
    // Only the first entry is compared here; the third ad's own result is checked after its grace
    // has run out.
    EXPECT_EQ(calls.front(), "second failed") << "a new show settles the previous one first";
    Frames(45);
    EXPECT_EQ(calls, (std::vector<std::string>{"second failed", "third failed"}));
}

TEST_F(AdapterTest, NothingLoadedFailsAtOnceAndKeepsAskingForAnAd) {
    Start(Quick(AdOutcome::NoFill));
    EXPECT_TRUE(log.Contains("Couldn't load rewarded ad. Error Code: 204", engine::LogLevel::Error));
    AdsNetworkApplovinMaxSdk adapter;
    int callbacks = 0;
    // Asked directly, the adapter returns false and runs neither callback. The single "failed"
    // seen through `Show` below therefore comes from the manager, and a callback from the adapter
    // as well would report the failure twice.
    EXPECT_FALSE(adapter.ShowInterstitial([&] { ++callbacks; }, [&] { ++callbacks; }));
    EXPECT_FALSE(adapter.ShowRewardedVideo([&] { ++callbacks; }, [&] { ++callbacks; }));
    EXPECT_EQ(callbacks, 0);
    // Starts as true so that the false expected below must have been written by `Show`.
    bool returned = true;
    EXPECT_EQ(Show(true, &returned), (std::vector<std::string>{"failed"}));
    EXPECT_FALSE(returned);
    // Load failures are retried without a limit: once the fill comes back, an ad is ready.
    MediationSdk::Get().Settings().Rewarded.Outcome = AdOutcome::Complete;
    // The test asks for no load itself; only the adapter's own retries can make the ad appear
    // after the outcome changes.
    EXPECT_TRUE(RunUntil([] { return VantorAdsManager::HasRewardedVideo(); }));
}

// Hiding also destroys the banner, so the next show has to create it and set its background again:
// five calls for show and hide, then three for the second show. The comparison is exact, so an
// extra or reordered SDK call fails.
TEST_F(AdapterTest, BannerIsCreatedAtTheBottomAndDestroyedOnHide) {
    Start(Quick(AdOutcome::Complete));
    // `Start` sets no banner id, so it is given here before the first banner is shown.
    AdsNetworkApplovinMaxSdk::SetIdForAdUnit(AdsUnits::Banner, "00112233aabbccdd");
    VantorAdsManager::ShowBanner();
    VantorAdsManager::HideBanner();
    VantorAdsManager::ShowBanner();
    EXPECT_EQ(MediationSdk::Get().Calls(),
              (std::vector<std::string>{
                  "CreateBanner(00112233aabbccdd,BottomCenter)", "SetBannerBackgroundColor(00112233aabbccdd,0,0,0,1)",
                  "ShowBanner(00112233aabbccdd)", "HideBanner(00112233aabbccdd)", "DestroyBanner(00112233aabbccdd)",
                  "CreateBanner(00112233aabbccdd,BottomCenter)", "SetBannerBackgroundColor(00112233aabbccdd,0,0,0,1)",
                  "ShowBanner(00112233aabbccdd)"}));
    EXPECT_TRUE(MediationSdk::Get().IsBannerShowing("00112233aabbccdd"));
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::InterstitialAdUnitIdentifier(), "0123456789abcdef");
}

}  // namespace
