// The first handler of the mediation SDK's initialised event: parsing the six remote
// values, forwarding interstitial pacing to the services SDK and settling the level
// order once.
#include "SpineFixture.h"

#include <sstream>

#include "game/menus/GDPRPopup.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/AnalyticsHooks.h"

using namespace spine_test;

namespace {

// The defaults are what the handler leaves behind when a key is not sent, so a case that expects
// nothing special writes {}. Rows that differ are filled by position: {55, 55, 1, 10, 0, 2}
// changes only the order. Keep the member order when adding a value, or the rows shift silently.
struct Expect {
    float adStart = 55, adFrequency = 55;
    int peel = 1;
    float progress = 10;
    int adUnlock = 0, order = 0;
};

// One launch: the texts the remote sends, whether level one was already finished, and what must
// hold afterwards. metadata lists just the keys the services SDK ends up holding, as raw text, so
// an empty map demands that none of the three was stored.
struct Case {
    const char* name;
    std::map<std::string, std::string> remote;
    bool firstLevelFinished;
    Expect expect;
    bool settledAfter;
    int persistedOrder;
    std::map<std::string, std::string> metadata;
};

}  // namespace

// The rows also pin how bad texts are treated, which differs by value: an unreadable ad_start or
// ad_frequency becomes 0, while peel "1.5", progress "lots" and order "two" leave 1, 10 and 0
// standing. Spaces around a number are accepted, so " 2 " gives order 2.
TEST_F(SpineTest, RemoteValuesHandlerParsesAndSettlesTheLevelOrderOnce) {
    const Case cases[] = {
        {"nothing arrives", {}, false, {}, true, 0, {}},
        {"every value",
         {{"ad_start", "12"},
          {"ad_frequency", "30.5"},
          {"peel", "0"},
          {"progress", "25"},
          {"ad_unlock", "3"},
          {"order", "1"}},
         false,
         {12, 30.5f, 0, 25, 3, 1},
         true,
         1,
         {{"min_level_to_show_ad", "12"}, {"interstitial_delay", "30.5"}, {"interstitial_first_boot", "30.5"}}},
        {"unreadable texts",
         {{"ad_start", "abc"},
          {"ad_frequency", "x1"},
          {"peel", "1.5"},
          {"progress", "lots"},
          {"ad_unlock", "?"},
          {"order", "two"}},
         false,
         {0, 0, 1, 10, 0, 0},
         true,
         0,
         {{"min_level_to_show_ad", "abc"}, {"interstitial_delay", "x1"}, {"interstitial_first_boot", "x1"}}},
        {"order after the first level was finished", {{"order", "1"}}, true, {}, false, 0, {}},
        {"order of another number", {{"order", " 2 "}}, false, {55, 55, 1, 10, 0, 2}, true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come first in each round: a level order settled by the previous case would be
        // restored at the next launch and hide what this case's remote value does. It would also
        // erase the finished-level flag if it ran after the next line.
        engine::io::ProtectedPrefs::DeleteAll();
        if (c.firstLevelFinished) PrefsManager::Level::Set_FinishedFirstLevel(true);
        mediation.RemoteVariables = c.remote;
        mediation.ConsentDialog = ConsentDialogState::Unknown;
        Launch();
        harness->Logs().Clear();
        AwaitSdk();

        // What the engine's handler settled on, as it logs it (the diagnostics overlay's
        // handler runs after it and writes the same fields again).
        auto text = [](float v) {
            // Stream formatting drops trailing zeros, giving "55" and "30.5" as the log has them;
            // std::to_string would give "55.000000".
            std::ostringstream s;
            s << v;
            return s.str();
        };
        for (const std::string& line :
             {"ad_start = " + text(c.expect.adStart), "ad_Frequency = " + text(c.expect.adFrequency),
              "peel = " + std::to_string(c.expect.peel), "progress = " + text(c.expect.progress),
              "ad_unlock = " + std::to_string(c.expect.adUnlock)})
            EXPECT_TRUE(harness->Logs().Contains(line, engine::LogLevel::Info)) << line;
        // With the first level already finished, the remote order "1" is ignored: the flag stays
        // unset and the stored order stays 0. In the other rows the order is settled, even when it
        // is the default 0.
        EXPECT_EQ(PrefsManager::FirstBoot::Get_LevelOrderSettled(), c.settledAfter);
        EXPECT_EQ(PrefsManager::FirstBoot::Get_LevelOrder(), c.persistedOrder);
        std::map<std::string, std::string> metadata;
        // A key without a value is left out of the map rather than stored as empty text, so the
        // comparison below also fails on a key that should not have been written.
        for (const char* key : {"min_level_to_show_ad", "interstitial_delay", "interstitial_first_boot"})
            if (auto v = vantor::Vantor::GetMetadataValueRaw(key)) metadata[key] = *v;
        // The texts are forwarded unparsed: "abc" arrives as "abc" although the engine's own value
        // became 0. ad_frequency feeds two keys, so "30.5" shows up twice.
        EXPECT_EQ(metadata, c.metadata);
        EXPECT_EQ(CountPrefix("ShowBanner("), 1);
        EXPECT_TRUE(harness->Logs().Contains("show banner"));
        EXPECT_TRUE(harness->Logs().Contains("order = " + std::to_string(c.expect.order)));
    }
}

TEST_F(SpineTest, RemoteValuesAreLoggedAndTheStartEventFollowsThreeSecondsLater) {
    mediation.RemoteVariables = {{"ad_start", "12"}, {"ad_frequency", "30.5"}, {"peel", "0"}, {"progress", "25"}};
    Launch();
    // Drops what start-up itself recorded, so the count below begins with the initialised event.
    AnalyticsHooks::Clear();
    AwaitSdk();
    for (const char* line :
         {"ad_start = 12", "ad_Frequency = 30.5", "peel = 0", "progress = 25", "ad_unlock = 0", "order = 0"})
        EXPECT_TRUE(harness->Logs().Contains(line, engine::LogLevel::Info)) << line;
    auto started = [] {
        int n = 0;
        // The comparison binds tighter than +=, so each matching call adds 1 and each other call
        // 0.
        for (const auto& call : AnalyticsHooks::Calls()) n += call.name == "LogStartGame";
        return n;
    };
    // The two steps bracket the delay: nothing at 2.9 seconds, exactly one event at 3.1.
    harness->StepSeconds(2.9);
    EXPECT_EQ(started(), 0);
    harness->StepSeconds(0.2);
    EXPECT_EQ(started(), 1);
}

// The preferences are deliberately not wiped between the two launches, since the stored order is
// what links them.
TEST_F(SpineTest, ASettledOrderOutlivesLaterRemoteAnswers) {
    mediation.RemoteVariables = {{"order", "1"}};
    Launch();
    AwaitSdk();
    ASSERT_EQ(Engine()->Order, 1);

    // Later launches restore 1 at start-up and keep it whatever the remote says now.
    mediation.RemoteVariables = {{"order", "0"}};
    Launch();
    // Checked before the SDK has answered, so the 1 can only come from the stored preferences.
    EXPECT_EQ(Engine()->Order, 1);
    harness->Logs().Clear();
    AwaitSdk();
    EXPECT_TRUE(harness->Logs().Contains("order = 1", engine::LogLevel::Info));
    EXPECT_EQ(PrefsManager::FirstBoot::Get_LevelOrder(), 1);
}

TEST_F(SpineTest, ConsentHandlerFollowsTheConsentSituation) {
    struct Case {
        const char* name;
        // Cast to ConsentDialogState when the case is run.
        int dialogState;
        bool shownBefore, analyticsAccepted, sdkConsent;
        // The privacy button depends on whether consent applies at all. The popup needs that too,
        // plus one thing lacking: never shown, analytics declined, or no consent in the SDK.
        // consentSet is true only where the handler itself grants consent, which is the
        // never-shown row.
        bool privacyButton, popup, consentSet;
    };
    const Case cases[] = {
        {"does not apply", 2, false, true, false, false, false, false},
        {"not yet determined", 0, false, true, false, false, false, false},
        {"applies, never shown", 1, false, true, false, true, true, true},
        {"applies, shown and accepted, SDK agrees", 1, true, true, true, true, false, false},
        {"applies, shown but analytics declined", 1, true, false, true, true, true, false},
        {"applies, shown and accepted, SDK has no consent", 1, true, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::io::ProtectedPrefs::DeleteAll();
        PrefsManager::GDPR::Set_Shown(c.shownBefore);
        PrefsManager::GDPR::Set_AnalyticsAccept(c.analyticsAccepted);
        mediation.ConsentDialog = static_cast<ConsentDialogState>(c.dialogState);
        Launch();
        MediationSdk::Get().SetHasUserConsent(c.sdkConsent);
        // Calls made during the launch are left out, so the box count at the end covers the
        // handler alone.
        Mark();
        AwaitSdk();

        EXPECT_EQ(Engine()->shouldShowPrivacyButton, c.privacyButton);
        EXPECT_EQ(Consent(), c.popup ? "GDPR" : "");
        if (c.popup) {
            auto* gdpr = UI()->GDPRCanvas()->GetGameObject()->GetComponentInChildren<Game::Menus::GDPRPopup>(true);
            ASSERT_NE(gdpr, nullptr);
            EXPECT_TRUE(gdpr->_gdprWindows[0]->ActiveSelf()) << "not on its first page";
        }
        // Given where it was not; left alone where the SDK had none.
        EXPECT_EQ(MediationSdk::Get().HasUserConsent(), c.consentSet || c.sdkConsent);
        // The box is hidden for the popup.
        EXPECT_EQ(Count(HIDE_BOX), c.popup ? 1 : 0);
    }
}
