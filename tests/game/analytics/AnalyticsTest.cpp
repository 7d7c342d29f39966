// Milestone events with and without consent, written by the attribution stand-in to its
// outbox; and the remote-values overlay's mapping, cache and gestures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/io/StoredPrefs.h"
#include "game/analytics/AdjustAnalytics.h"
#include "game/analytics/AnalyticsMilestones.h"
#include "game/analytics/Custom_Max_AB_Test.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/attribution/AttributionSdk.h"
#include "game/platform/mediation/MediationSdk.h"

using namespace Game::Analytics;
using platform::attribution::AttributionSdk;

namespace {

// Checks which analytics events reach the attribution outbox, and how the remote-values overlay
// changes its targets. The base fixture gives each test its own data directory, a fixed clock and
// a simulated launch; the stores stay open between launches, so what one launch records is seen by
// the next. Tests set the stored conditions first, then launch or call a milestone check, and read
// the outbox back through Sent. OverlayTest adds an overlay whose targets are the fixture's own
// fields, so the tests can see exactly what it writes.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock's tick count in the name keeps one test's stored flags and outbox apart from
        // another's.
        dir = std::filesystem::temp_directory_path() /
              ("stencil-analytics-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::io::StoredPrefs::Open(dir);
        engine::io::ProtectedPrefs::Open(dir);
        AttributionSdk::Reset();
        BuildSettings::Set(BuildSettings::Defaults());
        // Day counts are taken from this date, so they do not depend on when the test runs: 14
        // days ago is 25 February 2024.
        engine::Clock::SetFixedLocal(engine::DateTime(2024, 3, 10, 12, 0, 0));
        NewLaunch();
    }
    void TearDown() override {
        // The wrapper lives in the runtime's scene, so the plain pointer is dropped before the
        // runtime goes.
        adjust = nullptr;
        runtime.reset();
        engine::Clock::ResetSource();
        AttributionSdk::Reset();
        // Both stores are closed before their directory is deleted.
        engine::io::StoredPrefs::Close();
        engine::io::ProtectedPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // A launch: fresh runtime, the attribution wrapper in the scene, one frame so it starts.
    void NewLaunch() {
        adjust = nullptr;
        runtime.reset();
        AttributionSdk::Reset();
        runtime = std::make_unique<engine::Runtime>();
        adjust = engine::GameObject::Create("Analytics")->AddComponent<AdjustAnalytics>();
        runtime->Step(1.0 / 60.0);
    }
    void FirstBootDaysAgo(int days) {
        // Only the date is stored, counted back from the fixed clock. It has to be set before
        // NewLaunch, since retention is judged during a launch.
        auto d = engine::Clock::Now().AddDays(-days);
        PrefsManager::FirstBoot::Set_FirstBootDate(d.Day(), d.Month(), d.Year());
    }
    // The outbox's callback identifiers, in order.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        std::ifstream in(AttributionSdk::OutboxPath());
        // The outbox holds one JSON object per line. With no file the stream fails at once and the
        // list stays empty, which is how "nothing sent" looks to the tests.
        for (std::string line; std::getline(in, line);) {
            engine::io::Json j;
            // EXPECT rather than ASSERT, because ASSERT macros return without a value and this
            // function returns a list.
            EXPECT_TRUE(engine::io::JsonUtility::TryParse(line, j)) << line;
            EXPECT_EQ(j["event_token"], BuildSettings::Current().AttributionEventToken);
            out.push_back(j["callback_id"]);
        }
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    // Not owned; replaced at every NewLaunch, so a copy kept from before a launch must not be used
    // after it.
    AdjustAnalytics* adjust = nullptr;
};

TEST_F(AnalyticsTest, RetentionIsSentOnItsExactDayOnce) {
    struct Case {
        std::vector<int> launchDays;
        std::vector<std::string> sent;
    };
    // Day 0 sends nothing, and a second launch on day 1 does not send again. Launches on days 2
    // and 4 send nothing, so days 1 and 3 are not made up for later. The last case passes all four
    // milestones, with day 14 repeated.
    const Case cases[] = {
        {{0}, {}},
        {{1, 1}, {"day_1_retained"}},
        {{2, 4}, {}},
        {{0, 1, 3, 7, 14, 14}, {"day_1_retained", "day_3_retained", "day_7_retained", "day_14_retained"}},
    };
    for (const auto& c : cases) {
        // Clears the stored flags and the outbox between cases; without it the last case could not
        // send day_1_retained again after the second case had sent it.
        engine::io::ProtectedPrefs::DeleteAll();
        std::filesystem::remove(AttributionSdk::OutboxPath());
        for (int day : c.launchDays) {
            FirstBootDaysAgo(day);
            NewLaunch();
        }
        EXPECT_EQ(Sent(), c.sent) << "launch days " << ::testing::PrintToString(c.launchDays);
        EXPECT_TRUE(AttributionSdk::IsStarted());
    }
}

TEST_F(AnalyticsTest, RewardedAndLevelMilestones) {
    FacebookAnalytics hooks;
    for (int i = 0; i < 3; ++i) {
        // The hook is what raises the stored count; the check only reads it. That is why the extra
        // check below leaves the count at 3 and sends no second event.
        hooks.LogCompleteRewardedVideo(0, 1);
        AnalyticsMilestones::CheckRewardedVideoEvent(adjust);
    }
    AnalyticsMilestones::CheckRewardedVideoEvent(adjust);  // a fourth request that failed
    EXPECT_EQ(PrefsManager::Stats::Get_WatchedRewardedVideoCount(), 3);
    // Indices count from 0, so 4, 9 and 59 are levels 5, 10 and 60. Indices 3 and 58 are levels 4
    // and 59 and send nothing, and the repeated 4 sends once.
    for (int index : {3, 4, 4, 9, 58, 59}) AnalyticsMilestones::CheckLevelAchievedEvent(adjust, index);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"watch.rewarded.3times", "level_achieved_5", "level_achieved_10",
                                                "level_achieved_60"}));
    EXPECT_TRUE(PrefsManager::Stats::Get_FiredLevelAchievedEvent(5));
}

TEST_F(AnalyticsTest, WithoutConsentNothingIsSentAndNoFlagIsSet) {
    PrefsManager::GDPR::Set_AnalyticsAccept(false);
    FirstBootDaysAgo(1);
    NewLaunch();
    FacebookAnalytics hooks;
    // Videos are still counted without consent: once it is given, the check further down sends the
    // three-video event with no new video watched.
    for (int i = 0; i < 3; ++i) hooks.LogCompleteRewardedVideo(0, 0);
    AnalyticsMilestones::CheckRewardedVideoEvent(adjust);
    AnalyticsMilestones::CheckLevelAchievedEvent(adjust, 4);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(AttributionSdk::IsStarted()) << "the SDK starts whatever the consent says";
    // The flags must stay unset, or these events would be taken as already sent when consent
    // comes.
    EXPECT_FALSE(PrefsManager::Stats::Get_FiredRetentionEvent(1));
    EXPECT_FALSE(PrefsManager::Stats::Get_FiredRewardedEvent(3));
    EXPECT_FALSE(PrefsManager::Stats::Get_FiredLevelAchievedEvent(5));
    // Consent given later: the same conditions send them then.
    PrefsManager::GDPR::Set_AnalyticsAccept(true);
    AnalyticsMilestones::CheckLevelAchievedEvent(adjust, 4);
    AnalyticsMilestones::CheckRewardedVideoEvent(adjust);
    // Retention needs another launch, while the other two are sent by direct calls. The expected
    // list therefore follows the order of these three lines.
    NewLaunch();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"level_achieved_5", "watch.rewarded.3times", "day_1_retained"}));
}

TEST_F(AnalyticsTest, CustomEventParametersTravelAsText) {
    adjust->LogCustomEvent("custom", AnalyticsParameters{{"n", int64_t{3}}, {"ok", true}, {"s", std::string("x")}});
    std::ifstream in(AttributionSdk::OutboxPath());
    std::string line;
    std::getline(in, line);
    engine::io::Json j;
    ASSERT_TRUE(engine::io::JsonUtility::TryParse(line, j));
    // Numbers and booleans become strings too, with true written as "True".
    EXPECT_EQ(j["callback_params"], (engine::io::Json{{"n", "3"}, {"ok", "True"}, {"s", "x"}}));
    // Searches the raw line, so the token would be found under whichever key it was written.
    EXPECT_EQ(line.find(BuildSettings::Current().AttributionAppToken), std::string::npos) << "the app token stays out";
}

class OverlayTest : public AnalyticsTest {
protected:
    Custom_Max_AB_Test* overlay = nullptr;
    // The starting values differ from the values the test expects to be written, so a missed write
    // shows: peel starts at 1 because unparsable text should make it 0.
    float adStart = 55, adFrequency = 55, progress = 10;
    int32_t peel = 1, adUnlock = 0, order = 0;
    // Raised by both unlock callbacks, so one complete gesture adds 2.
    int unlocks = 0;
    void Build(std::map<std::string, std::string> variables) {
        platform::mediation::MediationSettings s;
        s.InitDelay = 0;
        s.RemoteVariables = std::move(variables);
        platform::mediation::MediationSdk::Get().Configure(s);
        overlay = engine::GameObject::Create("Overlay")->AddComponent<Custom_Max_AB_Test>();
        // Hands out pointers to the fixture's fields, in the struct's member order, so the overlay
        // writes straight into them.
        overlay->Targets = [this] {
            return TunedValueTargets{&adStart, &adFrequency, &peel, &progress, &adUnlock, &order};
        };
        overlay->UnlockAllLevels = [this] { ++unlocks; };
        overlay->UnlockAllPatterns = [this] { ++unlocks; };
        // The overlay gets a frame to start before the SDK is initialised; the three frames after
        // that let the remote values come in.
        runtime->Step(1.0 / 60.0);
        platform::mediation::MediationSdk::Get().InitializeSdk();
        for (int i = 0; i < 3; ++i) runtime->Step(1.0 / 60.0);
    }
};

TEST_F(OverlayTest, RemoteValuesAreMappedAndCached) {
    // Cached values are kept under the variable's name with "max" in front. Storing this one
    // before Build gives order something to fall back on.
    engine::io::StoredPrefs::SetInt("maxorder", 1);
    Build({{"ad_start", "5"}, {"ad_frequency", "12.5"}, {"peel", "x"}});
    EXPECT_EQ(Custom_Max_AB_Test::instance, overlay);
    EXPECT_EQ(adStart, 5.0f);
    EXPECT_EQ(adFrequency, 12.5f);
    EXPECT_EQ(peel, 0) << "a text that does not parse stores 0";
    EXPECT_EQ(progress, 10.0f) << "absent and never cached: unchanged";
    EXPECT_EQ(order, 1) << "absent: the cached value";
    // The default of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(engine::io::StoredPrefs::GetInt("maxpeel", -1), 0);
    EXPECT_EQ(engine::io::StoredPrefs::GetFloat("maxad_start", -1), 5.0f);
    // The lines keep a fixed order whatever the source. A value that was neither sent nor cached
    // is also listed as fromCache, with the target's present value, as progress is with 10.
    EXPECT_EQ(overlay->debugLogString,
              "\nfromServer :  ad_start : 5\nfromServer :  ad_frequency : 12.5\nfromServer :  peel : 0"
              "\nfromCache :  progress : 10\nfromCache :  ad_unlock : 0\nfromCache :  order : 1");
    EXPECT_EQ(overlay->debugLabelText, overlay->debugLogString + "\nv" + engine::Application::Version());
    EXPECT_FALSE(overlay->debugLabelShowing);
}

TEST_F(OverlayTest, TapGestures) {
    Build({});
    // Clicks both the level text and the progress bar n times, running gap seconds in
    // quarter-second frames after each pair: a gap of 2.5 is 10 frames, a gap of 0 none.
    auto tap = [&](int n, double gap) {
        for (int i = 0; i < n; ++i) {
            overlay->HandleLevelClick();
            overlay->HandleProgressBarClick();
            for (int f = 0; f < static_cast<int>(gap * 4); ++f) runtime->Step(0.25);
        }
    };
    // Twenty taps are one too few, even with gaps short enough to keep the count going.
    tap(20, 2.5);
    EXPECT_FALSE(overlay->debugLabelShowing);
    for (int f = 0; f < 13; ++f) runtime->Step(0.25);  // a pause of more than 3 s restarts the count
    // Had the count survived the pause, this would be the twenty-first tap and would show the
    // label. Instead it is the first of a new series, which the next twenty complete.
    tap(1, 0);
    EXPECT_FALSE(overlay->debugLabelShowing);
    tap(20, 0.5);
    EXPECT_TRUE(overlay->debugLabelShowing);
    EXPECT_EQ(unlocks, 2);
    EXPECT_EQ(platform::mediation::MediationSdk::Get().Calls().back(), "ShowMediationDebugger()");
    for (int f = 0; f < 17; ++f) runtime->Step(0.25);  // with the last gap: 4.75 s
    EXPECT_TRUE(overlay->debugLabelShowing) << "shown for 5 s";
    // Two more frames bring the time since the last tap to 5.25 s, past the limit.
    for (int f = 0; f < 2; ++f) runtime->Step(0.25);
    EXPECT_FALSE(overlay->debugLabelShowing);
}

}  // namespace
