// The daily gift popup: its countdown, skipping, and a rewarded advert that fails or
// completes.
#include "MenusFixture.h"
#include "game/audio/AudioSystem.h"
#include "game/platform/BuildSettings.h"
#include "game/rewards/daily/DailyGift.h"
#include "game/rewards/daily/DailyRewardPopup.h"

namespace menus_test {
namespace {

using Game::Rewards::DailyGift;
using platform::mediation::AdOutcome;

// Each test begins with a gift that is due. The small accessors read the live game on each call,
// so after a second launch Popup() gives whichever popup the menus hold then, not the one from
// before.
class DailyGiftTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Set after the base set-up and before any Launch(), so the first launch of a test already
        // finds the gift due.
        dailyGiftDue = true;
    }
    // Launches on a day after the last collection; the popup opens after the home screen.
    void LaunchWithGift() {
        Launch();
        harness->StepSeconds(1.0);
        ASSERT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
        // Waits up to 5 seconds for the rewarded unit to report an advert, so that a later press
        // of the get button does not meet one that is still loading.
        ASSERT_TRUE(harness->StepUntil(
            [&] { return Sdk().IsRewardedAdReady(BuildSettings::Current().RewardedAdUnitId); }, 5.0));
    }
    bool Muted() { return Engine()->_audioSystem.Get()->MuteMaster(); }
    int Unlocked() { return PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount(); }
    Game::Rewards::DailyRewardPopup* Popup() { return menus.DailyReward; }
};

TEST_F(DailyGiftTest, CountdownToMidnight) {
    struct Case {
        engine::DateTime now;
        const char* text;
    };
    // The text is the time left until the next midnight: at 09:30:05 that is 14:29:55. Exactly at
    // midnight a whole day is left, so the text reads 24:00:00 and not 00:00:00.
    const Case cases[] = {{engine::DateTime(2026, 3, 10, 23, 59, 50), "NEXT 00:00:10"},
                          {engine::DateTime(2026, 3, 10, 12, 0, 0), "NEXT 12:00:00"},
                          {engine::DateTime(2026, 3, 10, 9, 30, 5), "NEXT 14:29:55"},
                          {engine::DateTime(2026, 3, 10, 0, 0, 0), "NEXT 24:00:00"}};
    LaunchWithGift();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The clock moves under a popup that is already open, and from the first case to the
        // second it jumps back. The text therefore has to follow the clock itself within one frame
        // instead of counting down from an earlier value.
        engine::Clock::SetFixedLocal(c.now);
        harness->Step();
        EXPECT_EQ(Popup()->_nextText.Get()->GetText(), c.text);
    }
}

TEST_F(DailyGiftTest, SkipClosesWithoutRewardAndTheGiftComesBackNextStart) {
    LaunchWithGift();
    Popup()->HandleSkipItButton();
    harness->StepSeconds(1.0);
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
    EXPECT_EQ(Unlocked(), 0);
    // The stored date still reads the year 2000, so skipping wrote no collection date.
    EXPECT_EQ(PrefsManager::Stats::Get_LastCollectedDailyRewardDate().Year(), 2000);
    EXPECT_GT(CountCalls("ShowCrossPromo("), 0);
    Launch();
    harness->StepSeconds(1.0);
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
}

TEST_F(DailyGiftTest, FailedAdvertLeavesEverythingAsItWas) {
    for (AdOutcome outcome : {AdOutcome::ClosedEarly, AdOutcome::NoFill, AdOutcome::DisplayFailure}) {
        SCOPED_TRACE(platform::mediation::OutcomeName(outcome));
        mediation.Rewarded.Outcome = outcome;
        // Without the automatic close the advert stays open, which gives the test time to see it
        // showing with the sound off before closing it by hand.
        if (outcome == AdOutcome::ClosedEarly) mediation.AutoClose = false;
        Launch();
        harness->StepSeconds(1.0);
        ASSERT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
        harness->StepSeconds(1.0);
        Popup()->HandleGetButton();
        harness->StepSeconds(0.5);
        if (outcome == AdOutcome::ClosedEarly) {
            ASSERT_TRUE(Sdk().IsAdvertShowing());
            EXPECT_TRUE(Muted());
            Sdk().CloseShowingAdvert();
        }
        ASSERT_TRUE(harness->StepUntil([&] { return !Popup()->IsRequestOutstanding(); }, 5.0));
        EXPECT_FALSE(Muted());
        // The block on input outlasts the request: it still holds when the request has ended and
        // is gone 1.1 seconds later.
        EXPECT_TRUE(UI()->GetBlockUIInput());
        harness->StepSeconds(1.1);
        EXPECT_FALSE(UI()->GetBlockUIInput());
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
        EXPECT_EQ(Unlocked(), 0);
        EXPECT_EQ(PrefsManager::Stats::Get_WatchedRewardedVideoCount(), 0);
        EXPECT_EQ(PrefsManager::Stats::Get_LastCollectedDailyRewardDate().Year(), 2000);
        EXPECT_FALSE(Popup()->_dailyGift.Get()->GetGameObject()->ActiveSelf());
        // The settings outlive a pass. Without this reset, the AutoClose switched off for the
        // first outcome would carry over to the next two.
        mediation = {};
        mediation.InitDelay = 0.1f;
    }
}

TEST_F(DailyGiftTest, CompletedAdvertWinsALockedPatternAndClosesAfterTheAnimation) {
    // Only pink still has locked gift patterns, and only pattern 1 of them.
    for (int c = 0; c < 12; ++c)
        for (int p = 0; p < 3; ++p)
            if (!(c == static_cast<int>(ExtraColorType::Pink) && p == 1))
                PrefsManager::ExtraColor::Set_ExtraColorPatternStatus(static_cast<ExtraColorType>(c), p,
                                                                      ExtraColorPatternStatus::Unlocked);
    const int before = Unlocked();
    LaunchWithGift();
    Popup()->HandleGetButton();
    EXPECT_TRUE(Popup()->IsRequestOutstanding());
    // Sound is off exactly while the request is outstanding.
    int mutedFrames = 0;
    // The limit of 600 frames ends the loop if the request never finishes. Stepping one frame at a
    // time lets the mute be checked on each of them.
    while (Popup()->IsRequestOutstanding() && mutedFrames < 600) {
        EXPECT_TRUE(Muted());
        harness->Step();
        ++mutedFrames;
    }
    EXPECT_FALSE(Muted());
    EXPECT_GT(mutedFrames, 60);  // the placeholder advert plays for its duration
    EXPECT_EQ(PrefsManager::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Pink, 1),
              ExtraColorPatternStatus::Unlocked);
    EXPECT_EQ(Unlocked(), before + 1);
    EXPECT_EQ(PrefsManager::Stats::Get_WatchedRewardedVideoCount(), 1);
    // Only the day is compared, because the clock may have moved on since the date was stored.
    engine::DateTime stored = PrefsManager::Stats::Get_LastCollectedDailyRewardDate();
    EXPECT_EQ(stored.Date(), engine::Clock::Now().Date());
    DailyGift* gift = Popup()->_dailyGift.Get();
    EXPECT_TRUE(gift->GetGameObject()->ActiveSelf());
    // The steps below are built around this value: 5.35 seconds falls just short of 5.45 and the
    // further 0.2 passes it, so a changed duration needs new steps too.
    EXPECT_FLOAT_EQ(DailyGift::BLOCK_DURATION, 5.45f);
    // No touch reaches the UI during the animation.
    harness->StepSeconds(5.35);
    EXPECT_TRUE(UI()->GetBlockUIInput());
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "DailyReward");
    harness->StepSeconds(0.2);
    EXPECT_FALSE(UI()->GetBlockUIInput());
    harness->StepSeconds(0.5);
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
    EXPECT_EQ(gift->_sprayRectTransform.Get()->LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace menus_test
