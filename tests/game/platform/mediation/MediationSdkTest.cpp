// The ad mediation stand-in: asynchronous answers only, outcomes chosen by settings, the
// settings file, the consent flag, and the hooks a UI uses to draw and close the advert.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/platform/mediation/MediationSdk.h"

using namespace platform::mediation;

namespace {

// Drives the SDK frame by frame and compares the notifications it sends with exact expected
// sequences. Listen turns callbacks into short strings in the shared events list, Frames advances
// game time so that delayed answers can arrive, and Take hands over the list and empties it.
// Settings have to be in place before the load or initialisation they are meant to affect. Tests
// that need a fresh SDK replace the runtime and call Get again.
class MediationSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("stencil-mediation-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::io::StoredPrefs::Open(dir);
        // The defaults are set on the class, not on an instance, so plain ones are put back here
        // before each test.
        MediationSdk::SetDefaultSettings(MediationSettings{});
    }
    void TearDown() override {
        runtime.reset();
        engine::io::StoredPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // With the default step, 60 frames are one second of game time, so the delays in the settings
    // translate directly into frame counts.
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) runtime->Step(dt);
    }
    // Records every notification as text.
    void Listen(MediationSdk& sdk) {
        // The consent state is appended as its number, which lets a test check the value as well
        // as the arrival.
        sdk.OnSdkInitializedEvent.Add([this](const SdkConfiguration& c) {
            events.push_back("initialized:" + std::to_string(static_cast<int>(c.ConsentDialogState)));
        });
        sdk.OnInterstitialLoadedEvent.Add([this](const std::string&) { events.push_back("i.loaded"); });
        sdk.OnInterstitialLoadFailedEvent.Add(
            [this](const std::string&, int c) { events.push_back("i.loadFailed:" + std::to_string(c)); });
        sdk.OnInterstitialAdFailedToDisplayEvent.Add(
            [this](const std::string&, int) { events.push_back("i.displayFailed"); });
        sdk.OnInterstitialHiddenEvent.Add([this](const std::string&) { events.push_back("i.hidden"); });
        sdk.OnRewardedAdLoadedEvent.Add([this](const std::string&) { events.push_back("r.loaded"); });
        sdk.OnRewardedAdLoadFailedEvent.Add(
            [this](const std::string&, int c) { events.push_back("r.loadFailed:" + std::to_string(c)); });
        sdk.OnRewardedAdFailedToDisplayEvent.Add(
            [this](const std::string&, int) { events.push_back("r.displayFailed"); });
        sdk.OnRewardedAdHiddenEvent.Add([this](const std::string&) { events.push_back("r.hidden"); });
        sdk.OnRewardedAdReceivedRewardEvent.Add(
            [this](const std::string&, const Reward&) { events.push_back("r.reward"); });
        sdk.OnAdvertShown.Add([this](const AdvertInfo&) { events.push_back("shown"); });
        sdk.OnAdvertClosed.Add([this](const AdvertInfo&) { events.push_back("closed"); });
    }
    // Emptying the list means the next comparison sees only what arrived since this call.
    std::vector<std::string> Take() {
        auto out = events;
        events.clear();
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    std::vector<std::string> events;
};

TEST_F(MediationSdkTest, InitialisationIsAsynchronousAndReportsTheConsentSituation) {
    MediationSettings s;
    s.InitDelay = 0.5f;
    s.ConsentDialog = ConsentDialogState::Applies;
    MediationSdk& sdk = MediationSdk::Get();
    sdk.Configure(s);
    Listen(sdk);
    sdk.SetSdkKey(std::string(86, 'a'));
    sdk.InitializeSdk();
    sdk.InitializeSdk();  // a second call changes nothing
    EXPECT_FALSE(sdk.IsInitialized());
    // 20 frames are about 0.33 s, short of the 0.5 s delay; the next 20 bring it to about 0.67 s,
    // past it.
    Frames(20);
    EXPECT_TRUE(Take().empty()) << "not before the delay";
    Frames(20);
    // One entry, although InitializeSdk was called twice.
    EXPECT_EQ(Take(), (std::vector<std::string>{"initialized:1"}));
    EXPECT_TRUE(sdk.IsInitialized());
}

TEST_F(MediationSdkTest, EachOutcomeGivesItsNotifications) {
    // The events are the full sequence in order, from the load answer to the end of the advert, so
    // an extra or swapped notification fails the case.
    struct Case {
        const char* what;
        AdKind kind;
        AdOutcome outcome;
        bool rewardAfterHidden;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"rewarded complete",
         AdKind::Rewarded,
         AdOutcome::Complete,
         false,
         {"r.loaded", "shown", "closed", "r.reward", "r.hidden"}},
        {"rewarded, reward late",
         AdKind::Rewarded,
         AdOutcome::Complete,
         true,
         {"r.loaded", "shown", "closed", "r.hidden", "r.reward"}},
        {"rewarded closed early",
         AdKind::Rewarded,
         AdOutcome::ClosedEarly,
         false,
         {"r.loaded", "shown", "closed", "r.hidden"}},
        {"rewarded no fill", AdKind::Rewarded, AdOutcome::NoFill, false, {"r.loadFailed:204", "r.displayFailed"}},
        {"rewarded display failure",
         AdKind::Rewarded,
         AdOutcome::DisplayFailure,
         false,
         {"r.loaded", "r.displayFailed"}},
        {"interstitial complete",
         AdKind::Interstitial,
         AdOutcome::Complete,
         false,
         {"i.loaded", "shown", "closed", "i.hidden"}},
        {"interstitial no fill",
         AdKind::Interstitial,
         AdOutcome::NoFill,
         false,
         {"i.loadFailed:204", "i.displayFailed"}},
        {"interstitial display failure",
         AdKind::Interstitial,
         AdOutcome::DisplayFailure,
         false,
         {"i.loaded", "i.displayFailed"}},
    };
    for (const auto& c : cases) {
        // The old runtime is destroyed before the new one is built, and each case adds its
        // listeners again; listeners left from the case before would record everything twice.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        MediationSettings s;
        // The load takes 0.1 s, or 6 frames, and fits in the 12 stepped before the show; the
        // advert runs 0.3 s, or 18 frames, and fits in the 30 after it.
        s.Interstitial = s.Rewarded = AdUnitBehaviour{c.outcome, 0.1f, 0.3f, c.rewardAfterHidden};
        MediationSdk& sdk = MediationSdk::Get();
        sdk.Configure(s);
        Listen(sdk);
        const bool rewarded = c.kind == AdKind::Rewarded;
        rewarded ? sdk.LoadRewardedAd("unit") : sdk.LoadInterstitial("unit");
        // Even a load that will succeed is not ready within the call that asked for it.
        EXPECT_FALSE(rewarded ? sdk.IsRewardedAdReady("unit") : sdk.IsInterstitialReady("unit")) << c.what;
        Frames(12);
        // Shown even when the load failed: the no-fill cases expect a display failure as the
        // answer.
        rewarded ? sdk.ShowRewardedAd("unit") : sdk.ShowInterstitial("unit");
        // The one event is the load's answer, loaded or failed; whatever the show causes has to
        // wait for a later frame.
        EXPECT_EQ(events.size(), 1u) << c.what << ": nothing inside the show call";
        Frames(30);
        EXPECT_EQ(Take(), c.events) << c.what;
        EXPECT_FALSE(sdk.IsAdvertShowing()) << c.what;
    }
}

TEST_F(MediationSdkTest, AdvertWaitsForTheCloseButtonWhenItDoesNotCloseByItself) {
    MediationSettings s;
    s.AutoClose = false;
    s.Rewarded = AdUnitBehaviour{AdOutcome::Complete, 0, 1.0f, false};
    MediationSdk& sdk = MediationSdk::Get();
    sdk.Configure(s);
    Listen(sdk);
    AdvertInfo drawn;
    sdk.OnAdvertShown.Add([&](const AdvertInfo& info) { drawn = info; });
    for (bool waitForTheEnd : {false, true}) {
        sdk.LoadRewardedAd("r");
        Frames(2);
        sdk.ShowRewardedAd("r");
        // The advert lasts 1 s. 10 frames are about 0.17 s, so closing then is early and pays
        // nothing; 90 frames are 1.5 s, past the end, so the reward is due. In both cases the
        // advert is still up, because AutoClose is off.
        Frames(waitForTheEnd ? 90 : 10);
        EXPECT_TRUE(sdk.IsAdvertShowing());
        EXPECT_EQ(drawn.AdUnitId, "r");
        sdk.CloseShowingAdvert();
        // The close is also answered on later frames, so the hidden and reward notifications need
        // these steps before Take.
        Frames(2);
        auto got = Take();
        EXPECT_EQ(got.back(), "r.hidden");
        EXPECT_EQ(std::count(got.begin(), got.end(), "r.reward"), waitForTheEnd ? 1 : 0)
            << "closed at the end or early";
    }
}

TEST_F(MediationSdkTest, SettingsFileChoosesOutcomesAndVariables) {
    auto file = dir / "mediation.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before FromFile reads it.
    std::ofstream(file)
        << R"({"init_delay": 0, "consent_dialog_state": 2, "remote_variables": {"order": "1", "peel": "0"},
        "interstitial": {"outcome": "no fill"}, "rewarded": {"outcome": "closed early", "show_duration": 4},
        "auto_close": false})";
    std::vector<std::string> errors;
    auto s = MediationSettings::FromFile(file, errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(s.Interstitial.Outcome, AdOutcome::NoFill);
    EXPECT_EQ(s.Rewarded.Outcome, AdOutcome::ClosedEarly);
    EXPECT_EQ(s.Rewarded.ShowDuration, 4.0f);
    EXPECT_FALSE(s.AutoClose);
    EXPECT_EQ(s.ConsentDialog, ConsentDialogState::DoesNotApply);

    MediationSdk::SetDefaultSettingsFile(file);
    // A new runtime after the default file is set, so that the SDK obtained below starts from that
    // file.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>();
    EXPECT_EQ(MediationSdk::Get().GetVariable("order"), "1");
    // An unknown variable reads as an empty string, not as an error.
    EXPECT_EQ(MediationSdk::Get().GetVariable("absent"), "");
    // Opening the stream truncates the file, so "order" is now its only content; the new value is
    // seen after LoadVariables.
    std::ofstream(file) << R"({"remote_variables": {"order": "0"}})";
    MediationSdk::Get().LoadVariables();
    EXPECT_EQ(MediationSdk::Get().GetVariable("order"), "0") << "loading the variables reads the file again";

    errors.clear();
    MediationSettings::FromJson(R"({"rewarded": {"outcome": "sometimes"}, "consent_dialog_state": 9})", errors);
    // Bad values are reported by key, with a dot for nesting, and one bad key does not stop the
    // other from being checked.
    EXPECT_EQ(errors, (std::vector<std::string>{"consent_dialog_state", "rewarded.outcome"}));
    errors.clear();
    // Settings may also sit under a "mediation" key; the unrelated key beside it raises no error.
    auto nested = MediationSettings::FromJson(
        R"({"application_key": "x", "mediation": {"rewarded": {"outcome": "no fill"}}})", errors);
    EXPECT_EQ(nested.Rewarded.Outcome, AdOutcome::NoFill) << "inside the game's settings file";
    EXPECT_TRUE(errors.empty());
    // Text that does not parse gives a single error instead of an exception.
    MediationSettings::FromJson("not json", errors);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MediationSdkTest, ConsentFlagPersistsAndViewsAreRecorded) {
    MediationSdk& sdk = MediationSdk::Get();
    EXPECT_FALSE(sdk.HasUserConsent());
    sdk.SetHasUserConsent(true);
    // Only the runtime is replaced; the prefs store stays open, and the consent flag has to come
    // back through it. The SDK is then fetched again instead of using the earlier reference.
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>();
    MediationSdk& again = MediationSdk::Get();
    EXPECT_TRUE(again.HasUserConsent());
    again.InitializeCrossPromo();
    EXPECT_FALSE(again.HasCrossPromoInstance()) << "the plug-in's instance comes a frame later";
    Frames(2);
    EXPECT_TRUE(again.HasCrossPromoInstance());
    again.ShowCrossPromo(2, 30, 35, 35, 0);
    EXPECT_TRUE(again.IsCrossPromoShowing());
    again.HideCrossPromo();
    EXPECT_FALSE(again.IsCrossPromoShowing());
    // Calls holds the actions with their arguments, in order; the queries made in between leave no
    // entry.
    EXPECT_EQ(again.Calls(),
              (std::vector<std::string>{"InitializeCrossPromo()", "ShowCrossPromo(2,30,35,35,0)", "HideCrossPromo()"}));
}

}  // namespace
