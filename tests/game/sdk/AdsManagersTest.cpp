// The ads managers: fallbacks before and without a configuration, ten attempts through
// the selection, and interstitial spacing per show location on the game clock.
#include "tests/game/sdk/SdkFixture.h"

#include "engine/core/Time.h"
#include "game/sdk/ads/AdsManager.h"
#include "game/sdk/ads/VantorAdsManager.h"

using namespace vantor;
using namespace vantor::Ads;
using engine::LogLevel;

namespace {

// Written in front of the plugin's own log lines. Tests add it to check the exact line and leave
// it off where a message is expected without it.
const std::string PREFIX = "<color=white>vantor</color>: ";

// An adapter whose answers the test sets; it never finishes an ad by itself.
class FakeAdapter : public IAdsNetwork, public IHasInterstitial, public IHasRewardedVideo, public IHasBanner {
public:
    // Static because the managers create their own instances through the registry, so the test has
    // no object to set or read. The values outlast a test and have to be cleared before the next.
    static inline bool Ready = true;
    static inline int InterstitialShows = 0, RewardedShows = 0, Banners = 0;
    static void Clear() {
        Ready = true;
        InterstitialShows = RewardedShows = Banners = 0;
    }
    void Initialize() override {}
    std::string QualifiedClassName() const override { return "tests.FakeAdapter"; }
    // The count rises only when an ad is ready, and the raised count is non-zero, so the result is
    // true exactly when a show was counted. Neither callback is kept or run.
    bool ShowInterstitial(AdCallback, AdCallback) override { return Ready && ++InterstitialShows; }
    void PreloadInterstitial() override {}
    bool HasInterstitial() override { return Ready; }
    bool ShowRewardedVideo(AdCallback, AdCallback) override { return Ready && ++RewardedShows; }
    void PreloadRewardedVideos() override {}
    bool HasRewardedVideo() override { return Ready; }
    void ShowBanner() override { ++Banners; }
    void HideBanner() override {}
};

class AdsManagersTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the registry is then replaced as a whole, leaving the
        // fake as the only adapter the managers can find there.
        SdkTest::SetUp();
        FakeAdapter::Clear();
        AdsManager::AdapterRegistry() = {[] { return std::make_shared<FakeAdapter>(); }};
    }
    // A parsed configuration naming `network` for both ad types, with this metadata.
    void Configure(const std::string& network, const std::vector<std::pair<std::string, std::string>>& meta = {},
                   bool withInterstitial = true) {
        Config::DownloadConfigResult r;
        r.Success = true;
        auto& j = r.ConfigurationJson;
        j.config_ts = j.adn_ts = j.cdn_ts = j.meta_ts = "1";
        // Creates an empty list rather than leaving the field unset, so the configuration counts
        // as having networks even before an entry is added.
        j.networks.emplace();
        if (withInterstitial) j.networks->push_back({"1", "1", network, "interstitial", "1"});
        j.networks->push_back({"1", "2", network, "video", "1"});
        j.meta.emplace();
        for (const auto& [k, v] : meta) j.meta->push_back({k, v});
        Vantor::OnDownloadConfigCompleted(r);
    }
    // Callbacks are counted rather than flagged, so a failure reported twice shows up as 2.
    struct Outcome {
        bool returned = false;
        int completed = 0, failed = 0;
    };
    Outcome Interstitial(const std::string& location) {
        Outcome o;
        // The counters are locals captured by reference, so this suits only callbacks that run
        // inside the call. That is enough here, because the fake adapter does not call back later.
        o.returned = VantorAdsManager::ShowInterstitial([&] { ++o.completed; }, [&] { ++o.failed; }, location);
        return o;
    }
    Outcome Rewarded() {
        Outcome o;
        o.returned = VantorAdsManager::ShowRewardedVideo([&] { ++o.completed; }, [&] { ++o.failed; });
        return o;
    }
};

// Both kinds fail once, but by different routes. A rewarded request goes straight to the missing
// ads manager, while an interstitial is first held back by the default first-boot wait and reaches
// the same error only when that has passed.
TEST_F(AdsManagersTest, BeforeTheConfigurationEveryRequestFails) {
    Outcome r = Rewarded();
    EXPECT_FALSE(r.returned);
    EXPECT_EQ(r.failed, 1);
    EXPECT_TRUE(log.Contains(PREFIX + "VantorManager is not initialized!", LogLevel::Info));
    EXPECT_TRUE(log.Contains(PREFIX + "Ads Manager is not initialized!", LogLevel::Error));

    log.Clear();
    Outcome early = Interstitial("level_end");
    EXPECT_FALSE(early.returned);
    EXPECT_EQ(early.failed, 1);
    EXPECT_TRUE(log.Contains(PREFIX + "VantorAdsManager is not initialized!"));
    EXPECT_FALSE(log.Contains("Ads Manager is not initialized!")) << "refused by the first-boot time first";
    EXPECT_TRUE(VantorAdsManager::NextInterstitialsTimesMap.count("gameover")) << "the fallback always uses gameover";

    // Just past the default first-boot wait of 60 s, so the refusal that follows has another cause
    // than time.
    AdvanceSeconds(61);
    log.Clear();
    Outcome late = Interstitial("level_end");
    EXPECT_EQ(late.failed, 1);
    bool plainLine = false;
    // Compares whole messages, so a line carrying the prefix would not count.
    for (const auto& l : log.Lines())
        plainLine |= l.message == "Ads Manager is not initialized!" && l.level == LogLevel::Error;
    EXPECT_TRUE(plainLine) << "interstitials report it as a plain engine line";
    EXPECT_EQ(FakeAdapter::InterstitialShows, 0);
}

// A failed download differs from one that has not arrived: the managers stay uninitialized, yet
// requests now go directly to the registered adapters. The default timing still holds, with 60 s
// before the first interstitial and 60 s between two.
TEST_F(AdsManagersTest, WithoutAUsableConfigurationTheAdaptersServeDirectly) {
    Config::DownloadConfigResult failed;
    Vantor::OnDownloadConfigCompleted(failed);
    EXPECT_TRUE(
        log.Contains(PREFIX + "vantor plugin is not initialized! Call Vantor.Initialize first.", LogLevel::Error));
    EXPECT_FALSE(VantorAdsManager::Initialized());
    Outcome r = Rewarded();
    EXPECT_TRUE(r.returned);
    EXPECT_EQ(FakeAdapter::RewardedShows, 1);
    AdvanceSeconds(60);
    EXPECT_TRUE(Interstitial("anywhere").returned);
    // Made at the same game time as the show before it, so only the spacing can refuse it.
    Outcome again = Interstitial("anywhere");
    EXPECT_FALSE(again.returned) << "spaced by the default 60 s from the attempt";
    EXPECT_EQ(again.failed, 1);
}

// An unknown network and an adapter with nothing ready end alike: the selection is tried ten
// times, then the request fails once.
TEST_F(AdsManagersTest, TenAttemptsThenFailure) {
    VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
    struct Case {
        const char* what;
        std::string network;
        bool ready;
    };
    for (const Case& c :
         {Case{"a network without an adapter", "ghost", true}, Case{"an adapter with nothing ready", "fake", false}}) {
        // `Reset` is followed by a fresh registry and id, so that each case starts from the same
        // setup.
        Vantor::Reset();
        AdsManager::AdapterRegistry() = {[] { return std::make_shared<FakeAdapter>(); }};
        VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
        FakeAdapter::Ready = c.ready;
        Configure(c.network, {{"interstitial_first_boot", "0"}});
        log.Clear();
        Outcome i = Interstitial("gameover");
        Outcome r = Rewarded();
        EXPECT_FALSE(i.returned) << c.what;
        EXPECT_FALSE(r.returned) << c.what;
        EXPECT_EQ(i.failed + r.failed, 2) << c.what;
        int cantShow = 0;
        for (const auto& l : log.Lines()) cantShow += l.message == PREFIX + "Cant show " + c.network;
        // Ten attempts for the interstitial and ten for the rewarded video, each logging one line.
        EXPECT_EQ(cantShow, 20) << c.what;
    }
    Vantor::Reset();
    VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
    // The fixture class serves merely as a second type. An id belongs to the first type that
    // claims it, and a second claim is reported as an error.
    VantorAdsManager::SetIdForAd<AdsManagersTest>("fake");
    EXPECT_TRUE(log.Contains(PREFIX + "fake is already set!", LogLevel::Error));
}

TEST_F(AdsManagersTest, AdapterFoundByItsQualifiedClassNameWhenNotRegistered) {
    // No id is set in this test; the network name matches what the fake returns from
    // `QualifiedClassName`, and that alone has to find it.
    Configure("tests.FakeAdapter", {{"interstitial_first_boot", "0"}});
    EXPECT_TRUE(Interstitial("gameover").returned);
    EXPECT_TRUE(Rewarded().returned);
}

// Each case lists attempts at absolute game times. A refused attempt does not move the next
// allowed time: without metadata 59 is refused, 60 still shows, and that show sets the next to
// 120, so 100 is refused and 120 shows.
TEST_F(AdsManagersTest, InterstitialSpacingPerLocation) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> meta;
        std::string location;
        std::vector<std::pair<double, bool>> attempts;  // (game time, shown?)
    };
    // A delay for the location goes before the general one: with 30 in general and 90 for
    // "gameover", the second show comes at 90 there and at 30 at "home". A delay of -1 turns off
    // its own location only, and without any delay the spacing is 60 s.
    const Case cases[] = {
        {"no metadata", {}, "gameover", {{0, false}, {59, false}, {60, true}, {100, false}, {120, true}}},
        {"disabled at gameover", {{"interstitial_gameover_delay", "-1"}}, "gameover", {{0, false}, {200, false}}},
        {"disabled elsewhere only",
         {{"interstitial_gameover_delay", "-1"}, {"interstitial_first_boot", "0"}},
         "home",
         {{0, true}, {59, false}, {60, true}}},
        {"location delay wins",
         {{"interstitial_delay", "30"}, {"interstitial_gameover_delay", "90"}, {"interstitial_first_boot", "0"}},
         "gameover",
         {{0, true}, {89, false}, {90, true}}},
        {"general delay elsewhere",
         {{"interstitial_delay", "30"}, {"interstitial_gameover_delay", "90"}, {"interstitial_first_boot", "0"}},
         "home",
         {{0, true}, {29, false}, {30, true}}},
        {"first boot 0 shows at once", {{"interstitial_first_boot", "0"}}, "gameover", {{0, true}, {1, false}}},
        {"a delay that is no integer reads 0",
         {{"interstitial_delay", "soon"}, {"interstitial_first_boot", "0"}},
         "x",
         {{0, true}, {0.25, true}}},
    };
    VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
    for (const auto& c : cases) {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();  // game time back to 0
        Vantor::Reset();
        AdsManager::AdapterRegistry() = {[] { return std::make_shared<FakeAdapter>(); }};
        VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
        Configure("fake", c.meta);
        for (auto [at, shown] : c.attempts) {
            // The listed times are absolute, so the clock moves by the difference only: going from
            // 59 to 60 advances one second. This needs the attempts in rising order.
            AdvanceSeconds(at - engine::Time::GetTime());
            Outcome o = Interstitial(c.location);
            EXPECT_EQ(o.returned, shown) << c.what << " at " << at;
            // A shown ad reports nothing here because the fake does not finish ads; a refused one
            // must report exactly one failure.
            EXPECT_EQ(o.failed, shown ? 0 : 1) << c.what << " at " << at;
        }
    }
}

// The first-boot wait of 10 s is over when the rewarded video is shown, so the interstitial would
// be free. The reset at 10 s moves it a full 60 s on, to 70 s: refused at 10 and 69, shown at 70.
TEST_F(AdsManagersTest, NotReadyLogsTheSecondsLeftAndResetAfterARewardedVideoPushesTheNextOneAway) {
    VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
    Configure("fake", {{"interstitial_first_boot", "10"}});
    Interstitial("gameover");
    EXPECT_TRUE(log.Contains(PREFIX + "Interstitial gameover is not ready! 10s to display ad", LogLevel::Info));
    AdvanceSeconds(10);
    EXPECT_TRUE(Rewarded().returned);
    VantorAdsManager::ResetInterstitialTimer("gameover");
    EXPECT_FALSE(Interstitial("gameover").returned);
    AdvanceSeconds(59);
    EXPECT_FALSE(Interstitial("gameover").returned);
    AdvanceSeconds(1);
    EXPECT_TRUE(Interstitial("gameover").returned);
    // The fake is still ready, so the false answer comes from the spacing that the last show
    // started.
    EXPECT_FALSE(VantorAdsManager::HasInterstitial("gameover")) << "spacing applies to readiness too";
}

// An ad type without an entry is refused with its own error, and the other types go on working.
// The banner has no entry in this configuration either, yet it is still shown through the adapter.
TEST_F(AdsManagersTest, AdTypeMissingFromTheConfiguration) {
    VantorAdsManager::SetIdForAd<FakeAdapter>("fake");
    Configure("fake", {{"interstitial_first_boot", "0"}}, /*withInterstitial=*/false);
    Outcome o = Interstitial("gameover");
    EXPECT_FALSE(o.returned);
    EXPECT_EQ(o.failed, 1);
    EXPECT_TRUE(log.Contains(PREFIX + "interstitial is not enabled for this application!", LogLevel::Error));
    EXPECT_TRUE(Rewarded().returned);
    EXPECT_TRUE(VantorAdsManager::ShowBanner());
    EXPECT_EQ(FakeAdapter::Banners, 1);
}

}  // namespace
