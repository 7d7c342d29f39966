// The mediation stand-in's adverts on screen: a rewarded advert pays only when watched
// to the end, an interstitial can be closed once its countdown has run, the banner sits
// at the bottom and the cross-promotion box at its screen percentages, with its picture
// fetched from a server and held to the download budget.
#include "MenusFixture.h"
#include "tests/engine/io/web/LocalServer.h"
#include "tests/engine/render/ClaimingPng.h"
#include "game/platform/BuildSettings.h"
#include "game/sdk/ads/VantorAdsManager.h"

namespace menus_test {
namespace {

class AdScreensTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        mediation.AutoClose = false;  // adverts wait for their close button
        mediation.Rewarded.ShowDuration = 2.0f;
        mediation.Interstitial.ShowDuration = 2.0f;
    }
    bool WaitRewardedReady() {
        return harness->StepUntil([&] { return Sdk().IsRewardedAdReady(BuildSettings::Current().RewardedAdUnitId); },
                                  5.0);
    }
};

TEST_F(AdScreensTest, RewardedAdvertPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        double closeAfter;
        bool paid;
    };
    for (Case c : {Case{0.5, false}, Case{1.9, false}, Case{2.2, true}}) {
        SCOPED_TRACE(c.closeAfter);
        Launch();
        ASSERT_TRUE(WaitRewardedReady());
        int completed = 0, failed = 0;
        ASSERT_TRUE(vantor::VantorAdsManager::ShowRewardedVideo([&] { ++completed; }, [&] { ++failed; }));
        ASSERT_TRUE(harness->StepUntil([&] { return adverts->AdvertShown(); }, 1.0));
        // Leaving is possible at any time; it only forfeits the reward.
        EXPECT_TRUE(adverts->CloseButtonShown());
        harness->StepSeconds(c.closeAfter - harness->Dt());
        TapObject(adverts->CloseButton());
        ASSERT_TRUE(harness->StepUntil([&] { return completed + failed > 0; }, 1.0));
        harness->Step(2);
        EXPECT_FALSE(adverts->AdvertShown());
        EXPECT_EQ(completed, c.paid ? 1 : 0);
        EXPECT_EQ(failed, c.paid ? 0 : 1);
    }
}

TEST_F(AdScreensTest, DailyGiftClosedEarlyWinsNothing) {
    dailyGiftDue = true;
    Launch();
    harness->StepSeconds(1.0);
    ASSERT_TRUE(WaitRewardedReady());
    menus.DailyReward->HandleGetButton();
    ASSERT_TRUE(harness->StepUntil([&] { return adverts->AdvertShown(); }, 1.0));
    harness->StepSeconds(1.0);
    TapObject(adverts->CloseButton());
    ASSERT_TRUE(harness->StepUntil([&] { return !menus.DailyReward->IsRequestOutstanding(); }, 2.0));
    EXPECT_EQ(PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 0);
    EXPECT_EQ(PrefsManager::Stats::Get_LastCollectedDailyRewardDate().Year(), 2000);
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
}

TEST_F(AdScreensTest, InterstitialClosesOnlyAfterItsCountdown) {
    Launch();
    const std::string unit = BuildSettings::Current().InterstitialAdUnitId;
    int hidden = 0;
    Sdk().OnInterstitialHiddenEvent.Add([&](const std::string&) { ++hidden; });
    ASSERT_TRUE(harness->StepUntil([&] { return Sdk().IsInterstitialReady(unit); }, 5.0));
    Sdk().ShowInterstitial(unit);
    ASSERT_TRUE(harness->StepUntil([&] { return adverts->AdvertShown(); }, 1.0));
    EXPECT_FALSE(adverts->CloseButtonShown());
    EXPECT_EQ(adverts->CountdownText(), "Close in 2 s");
    harness->StepSeconds(1.5);
    EXPECT_FALSE(adverts->CloseButtonShown());
    EXPECT_EQ(adverts->CountdownText(), "Close in 1 s");
    harness->StepSeconds(0.6);
    ASSERT_TRUE(adverts->CloseButtonShown());
    TapObject(adverts->CloseButton());
    harness->Step(3);
    EXPECT_FALSE(adverts->AdvertShown());
    EXPECT_EQ(hidden, 1);
}

TEST_F(AdScreensTest, BannerAtTheBottomAndCrossPromotionAtItsPercentages) {
    Launch();
    harness->StepSeconds(1.0);  // the cross-promotion plug-in has its instance
    ASSERT_EQ(StateName(), "HomeState");
    Engine()->ShowCrossPromo();
    const std::string unit = BuildSettings::Current().BannerAdUnitId;
    Sdk().CreateBanner(unit, platform::mediation::BannerPosition::BottomCenter);
    Sdk().ShowBanner(unit);
    harness->Step(2);
    ASSERT_TRUE(adverts->CrossPromoShown());
    ASSERT_TRUE(adverts->BannerShown());
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    auto box = engine::ui::GetRect(adverts->CrossPromoBox())->WorldRect();
    EXPECT_NEAR(box.x, 0.02f * w, 2);
    EXPECT_NEAR(h - box.YMax(), 0.30f * h, 2);  // from the top
    EXPECT_NEAR(box.width, 0.35f * w, 2);
    EXPECT_NEAR(box.height, 0.35f * h, 2);
    auto banner = engine::ui::GetRect(adverts->Banner())->WorldRect();
    EXPECT_NEAR(banner.y, 0, 1);
    EXPECT_NEAR(banner.width, w, 1);
    Engine()->HideCrossPromo();
    Sdk().HideBanner(unit);
    harness->Step(2);
    EXPECT_FALSE(adverts->CrossPromoShown());
    EXPECT_FALSE(adverts->BannerShown());
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A picture whose header claims 8192 x 8192 pixels in 65 bytes, and a real one just over
// the download budget (art files may be larger): refused before anything is allocated;
// a picture within the budget is shown.
TEST_F(AdScreensTest, CrossPromotionPictureOverTheDownloadBudgetIsRefused) {
    auto flat = [](int w, int h) {
        auto t = engine::render::Texture2D::Create(w, h);
        t->Fill({200, 60, 60, 255});
        return Text(t->EncodeToPNG());
    };
    struct Case {
        const char* name;
        std::string png;
        const char* refusal;  // none: the picture is shown
    };
    const Case cases[] = {
        {"8192 x 8192 claimed", Text(testsupport::ClaimingPng(8192, 8192)),
         "PNG image of 8192 x 8192 pixels is over the limit"},
        {"a real 2049 x 2048 picture, within the art budget", flat(2049, 2048),
         "PNG image of 2049 x 2048 pixels is over the limit of 4194304 pixels"},
        {"64 x 32", flat(64, 32), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LocalServer server;
        server.Http().Get("/promo.png", [&c](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.png, "image/png");
        });
        server.Start();
        mediation.CrossPromoCreativeUrl = server.Base() + "/promo.png";
        Launch();
        ASSERT_TRUE(harness->StepUntil([&] { return Sdk().CrossPromoCreativeSerial() > 0; }, 10.0));
        Engine()->ShowCrossPromo();
        harness->Step(3);
        EXPECT_TRUE(adverts->CrossPromoShown());
        if (c.refusal) EXPECT_TRUE(harness->Logs().Contains(c.refusal, engine::LogLevel::Warning));
        EXPECT_EQ(harness->Logs().Contains("cross-promotion picture does not decode"), c.refusal != nullptr);
        harness.reset();
    }
}

}  // namespace
}  // namespace menus_test
