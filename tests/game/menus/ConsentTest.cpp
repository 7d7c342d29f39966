// Every way through the privacy-consent pages, what each stores, and the banner.
#include "MenusFixture.h"

namespace menus_test {
namespace {

// Drives the consent popup by calling its button handlers directly, then checks the page number,
// the stored answers and the banner. The analytics answer is read from PrefsManager, the
// advertising answer from the mediation SDK.
class ConsentTest : public MenusTest {
protected:
    // Needs a launched scene, since the popup pointer is filled in by Launch. The second of game
    // time lets the popup come in before its page is checked.
    Game::Menus::GDPRPopup* Open() {
        EXPECT_TRUE(Engine()->Screens.ShowGdprPopupFirstPage());
        harness->StepSeconds(1.0);
        EXPECT_EQ(menus.Gdpr->CurrentPage(), 0);
        EXPECT_TRUE(Engine()->Screens.IsGdprPopupActive());
        return menus.Gdpr;
    }
    bool BannerUp() { return menus.Banner->GetGameObject()->ActiveSelf(); }
    bool Consent() { return Sdk().HasUserConsent(); }
};

TEST_F(ConsentTest, OpensOnTheFirstPageAtStartWhereConsentApplies) {
    // Has to be set before Launch, which hands these settings to the SDK before the scene starts.
    mediation.ConsentDialog = platform::mediation::ConsentDialogState::Applies;
    Launch();
    // The SDK becomes ready only after its delay of 0.1 s of game time, so the popup is looked for
    // after that.
    ASSERT_TRUE(harness->StepUntil([&] { return Sdk().IsInitialized(); }, 5.0));
    harness->StepSeconds(1.0);
    EXPECT_EQ(Visible(UI()->GDPRCanvas()), "GDPR");
    EXPECT_EQ(menus.Gdpr->CurrentPage(), 0);
    EXPECT_TRUE(Consent());  // given by default until the player says otherwise
    EXPECT_FALSE(adverts->CrossPromoShown());
    // The home screen's box stays away while the popup is up.
    Engine()->ShowCrossPromo();
    harness->Step();
    EXPECT_FALSE(adverts->CrossPromoShown());
    // Accepting closes the popup, and the same request that was held back above now shows the box.
    menus.Gdpr->HandleAcceptGDPRButton();
    harness->StepSeconds(1.0);
    Engine()->ShowCrossPromo();
    harness->Step();
    EXPECT_TRUE(adverts->CrossPromoShown());
}

TEST_F(ConsentTest, PathsThroughThePages) {
    struct Case {
        const char* name;
        bool declineAnalytics, declineAdvertising;
        bool understand;  // leave the warning page through "understand"
        bool closed, banner, analytics, consent;
    };
    // Leaving both switches on closes the popup straight from page 2. Turning either one off leads
    // through the warning page and ends with the banner up, while the other answer stays as it
    // was.
    const Case cases[] = {
        {"both on", false, false, false, true, false, true, true},
        {"analytics off, understand", true, false, true, true, true, false, true},
        {"advertising off, understand", false, true, true, true, true, true, false},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one launch, so each starts by putting back what the one before changed:
        // the shown mark, both answers and the banner, which the second case leaves up.
        PrefsManager::GDPR::Set_Shown(false);
        PrefsManager::GDPR::Set_AnalyticsAccept(true);
        Sdk().SetHasUserConsent(true);
        menus.Banner->GetGameObject()->SetActive(false);
        auto* popup = Open();
        popup->HandleWindow0NextButton();
        EXPECT_EQ(popup->CurrentPage(), 1);
        popup->HandleWindow1NextButton();
        ASSERT_EQ(popup->CurrentPage(), 2);
        EXPECT_TRUE(popup->_analyticsToggle.Get()->IsON());
        // A switch applies at once.
        if (c.declineAnalytics) popup->_analyticsToggle.Get()->HandleToggle();
        if (c.declineAdvertising) popup->_advertisingToggle.Get()->HandleToggle();
        // Checked before the accept button is pressed, so the values can only come from the
        // switches themselves.
        EXPECT_EQ(PrefsManager::GDPR::Get_AnalyticsAccept(), !c.declineAnalytics);
        EXPECT_EQ(Consent(), !c.declineAdvertising);
        popup->HandleWindow2AcceptButton();
        if (c.understand) {
            EXPECT_EQ(popup->CurrentPage(), 3);
            // Reaching the warning page doesn't yet count as having answered; the popup is marked
            // as shown only once the player leaves through "understand".
            EXPECT_FALSE(PrefsManager::GDPR::Get_Shown());
            popup->HandleWindow3UnderstandButton();
        }
        harness->StepSeconds(1.0);
        EXPECT_EQ(Visible(UI()->GDPRCanvas()).empty(), c.closed);
        EXPECT_EQ(BannerUp(), c.banner);
        EXPECT_TRUE(PrefsManager::GDPR::Get_Shown());
        EXPECT_EQ(PrefsManager::GDPR::Get_AnalyticsAccept(), c.analytics);
        EXPECT_EQ(Consent(), c.consent);
    }
}

TEST_F(ConsentTest, AcceptAllOnTheFirstPagesTurnsBothOn) {
    Launch();
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        // Both answers start as off, so finding them on afterwards proves that the button stored
        // them.
        PrefsManager::GDPR::Set_Shown(false);
        PrefsManager::GDPR::Set_AnalyticsAccept(false);
        Sdk().SetHasUserConsent(false);
        auto* popup = Open();
        if (page == 1) popup->HandleWindow0NextButton();
        popup->HandleAcceptGDPRButton();
        harness->StepSeconds(1.0);
        EXPECT_EQ(Visible(UI()->GDPRCanvas()), "");
        EXPECT_TRUE(PrefsManager::GDPR::Get_AnalyticsAccept());
        EXPECT_TRUE(Consent());
        EXPECT_TRUE(PrefsManager::GDPR::Get_Shown());
        EXPECT_FALSE(BannerUp());
    }
}

TEST_F(ConsentTest, FixReturnsToTheSwitchesAsStored) {
    Launch();
    auto* popup = Open();
    popup->HandleWindow0NextButton();
    popup->HandleWindow1NextButton();
    popup->HandleWindow2BackButton();
    EXPECT_EQ(popup->CurrentPage(), 1);
    popup->HandleWindow1NextButton();
    // One switch must be off, otherwise accepting would close the popup instead of opening the
    // warning page.
    popup->_analyticsToggle.Get()->HandleToggle();
    popup->HandleWindow2AcceptButton();
    ASSERT_EQ(popup->CurrentPage(), 3);
    // Storage changed behind the switches' back: fix shows what is stored now.
    Sdk().SetHasUserConsent(false);
    popup->HandleWindow3FixButton();
    EXPECT_EQ(popup->CurrentPage(), 2);
    EXPECT_FALSE(popup->_analyticsToggle.Get()->IsON());
    // The player never touched this switch, so it can be off only because the page read the stored
    // value again.
    EXPECT_FALSE(popup->_advertisingToggle.Get()->IsON());
    // The picture is compared as well as the state, since a switch could change its value and
    // still be drawn as on.
    EXPECT_EQ(popup->_analyticsToggle.Get()->_image.Get()->GetSprite(), popup->_analyticsToggle.Get()->_offSprite);
    EXPECT_FALSE(PrefsManager::GDPR::Get_Shown());
}

TEST_F(ConsentTest, BannerGoesAfterAMinuteAndATapReopensTheSwitches) {
    Launch();
    // The first round lets the banner run out and the second taps it; both reach it by declining
    // analytics.
    for (bool tap : {false, true}) {
        SCOPED_TRACE(tap);
        auto* popup = Open();
        popup->HandleWindow0NextButton();
        popup->HandleWindow1NextButton();
        popup->_analyticsToggle.Get()->HandleToggle();
        popup->HandleWindow2AcceptButton();
        popup->HandleWindow3UnderstandButton();
        harness->StepSeconds(1.0);
        ASSERT_TRUE(BannerUp());
        if (!tap) {
            harness->StepSeconds(58.5, engine::app::Harness::Frames::Undrawn);  // 59.5 s up
            EXPECT_TRUE(BannerUp());
            // The banner has now been up for 60.5 s. The checks at 59.5 and 60.5 s bracket the
            // minute without depending on the exact frame.
            harness->StepSeconds(1.0);
            EXPECT_FALSE(BannerUp());
        } else {
            menus.Banner->HandleMessageButton();
            harness->StepSeconds(1.0);
            EXPECT_FALSE(BannerUp());
            EXPECT_EQ(Visible(UI()->GDPRCanvas()), "GDPR");
            EXPECT_EQ(popup->CurrentPage(), 2);
            EXPECT_FALSE(popup->_analyticsToggle.Get()->IsON());
        }
        // The next round toggles the switch again, so analytics must be on for that to mean
        // declining. After a tap the popup is still open and has to be closed too.
        PrefsManager::GDPR::Set_AnalyticsAccept(true);
        UI()->HideGDPR();
        harness->StepSeconds(1.0);
    }
}

}  // namespace
}  // namespace menus_test
