// The success state through the real scene: what finishing a level records and unlocks,
// the gift bar and its gift, the double fill, the interstitial gate and the wrap after
// the last level.
#include "tests/game/states/FlowFixture.h"

#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace flow_test;
using PM = PrefsManager;
using Game::Core::GameEngine;

namespace {

constexpr double SHOW_AND_FILL = 1.5 + 1.25 + 0.5 + 0.2;  // screen, bar delay, fill
constexpr double GIFT_IN = 0.7;
constexpr double NEXT_BUTTON = 1.2 + 0.3 + 0.1;

class SuccessTest : public FlowTest {
protected:
    // Finishes level `index` (as the gameplay state would hand over) and lets the
    // success screen play out.
    void Finish(int index, ExtraColorType nextColor = ExtraColorType::Green, double seconds = SHOW_AND_FILL) {
        Data().CurrentLevel = LevelAt(index);
        ASSERT_TRUE(Data().CurrentLevel);
        Data().NextLevelFirstStageExtraColorType = nextColor;
        States()->SwitchState("SuccessState");
        harness->StepSeconds(seconds);
    }
    float BarFill() { return SuccessView()->LevelProgressBar()->_fill->GetFillAmount(); }
    bool GiftShown() {
        auto* gift = SuccessView()->LevelProgressBar()->GetGift();
        return gift->_giftRectTransform->GetTransform()->LocalScale().x > 0.5f;
    }
    bool NextButtonReady() { return SuccessView()->_nextLevelButton->Interactable(); }
    bool FillButtonOn() { return SuccessView()->MultipleFillBarButton()->_button->Interactable(); }
    void MultipleFill(float stored, bool complete, float storedAfter, float barAfter, bool gift);
    static void UnlockAllGiftPatterns() {
        for (ExtraColorType t : EXTRA_COLOR_TYPES)
            for (int p = 0; p < 3; ++p)
                PM::ExtraColor::Set_ExtraColorPatternStatus(t, p, ExtraColorPatternStatus::Unlocked);
    }
};

TEST_F(SuccessTest, FirstAndSecondLevelsAndAReplay) {
    Launch();
    // First level, first time: progress recorded, nothing given away.
    Finish(0);
    EXPECT_EQ(PM::Level::Get_LastFinishedLevelIndex(), 0);
    EXPECT_TRUE(PM::Level::Get_FinishedFirstLevel());
    EXPECT_EQ(PM::Level::Get_MaxReachedLevelIndex(), 2);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 0);
    EXPECT_FLOAT_EQ(PM::LevelProgressBar::Get_Fill(), 10.0f);
    EXPECT_EQ(Visible(UI()->MasterCanvas()), "Success");
    EXPECT_NEAR(BarFill(), 0.1f, 1e-3);
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
    harness->StepSeconds(NEXT_BUTTON);
    EXPECT_TRUE(NextButtonReady());
    EXPECT_TRUE(FillButtonOn());

    // Second level with no pattern ever won: its next colour's pattern 0 at once, and
    // the rating prompt after the bar.
    Finish(1, ExtraColorType::Pink, 1.0);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Pink, 0), ExtraColorPatternStatus::Unlocked);
    EXPECT_EQ(Data().LastUnlockedPattern.ColorType, ExtraColorType::Pink);
    EXPECT_EQ(Data().LastUnlockedPattern.Index, 0);
    EXPECT_EQ(PM::Level::Get_MaxReachedLevelIndex(), 3);
    EXPECT_TRUE(PM::AppRate::Get_FirstShow());
    harness->StepSeconds(SHOW_AND_FILL - 1.0);
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "RateApp");
    EXPECT_FALSE(PM::AppRate::Get_FirstShow());
    EXPECT_FLOAT_EQ(PM::LevelProgressBar::Get_Fill(), 20.0f);

    // A replay of an earlier level unlocks nothing but still fills the bar.
    UI()->HidePopups();
    PM::Level::Set_MaxReachedLevelIndex(10);
    Finish(3);
    EXPECT_EQ(PM::Level::Get_MaxReachedLevelIndex(), 10);
    EXPECT_EQ(PM::Level::Get_LastFinishedLevelIndex(), 3);
    EXPECT_FLOAT_EQ(PM::LevelProgressBar::Get_Fill(), 30.0f);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), 1);  // no second free pattern
}

TEST_F(SuccessTest, FullBarBringsTheGiftFreeFirstThenForACompletedAdvert) {
    Launch();
    ConfigureSdk({});  // the rewarded adverts come from the test network
    PM::ExtraColor::Set_ExtraColorPatternStatus(ExtraColorType::Red, 0, ExtraColorPatternStatus::Unlocked);
    PM::LevelProgressBar::Set_Fill(90);
    Finish(5, ExtraColorType::Green, SHOW_AND_FILL + GIFT_IN);
    EXPECT_FLOAT_EQ(PM::LevelProgressBar::Get_Fill(), 0.0f);
    EXPECT_FALSE(FillButtonOn());
    EXPECT_TRUE(GiftShown());
    EXPECT_EQ(Success()->_extraColorPatternTypeToUnlock, ExtraColorType::Green);
    const int pattern = Success()->_extraColorPatternIndexToUnlock;
    EXPECT_GE(pattern, 0);
    EXPECT_LE(pattern, 2);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Green, pattern),
              ExtraColorPatternStatus::Locked);

    // The first gift is free: no advert.
    Success()->HandleGetItButton();
    harness->Step();
    EXPECT_EQ(HeldAds::RewardedShows, 0);
    EXPECT_EQ(PM::Stats::Get_FreeGiftCount(), 1);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(ExtraColorType::Green, pattern),
              ExtraColorPatternStatus::Unlocked);
    EXPECT_EQ(Data().LastUnlockedPattern.ColorType, ExtraColorType::Green);

    // The next full bar: the gift needs an advert; closed early grants nothing and keeps it.
    PM::LevelProgressBar::Set_Fill(95);
    Finish(6, ExtraColorType::Green, SHOW_AND_FILL + GIFT_IN);
    ASSERT_TRUE(GiftShown());
    const ExtraColorType colour = Success()->_extraColorPatternTypeToUnlock;
    const int index = Success()->_extraColorPatternIndexToUnlock;
    Success()->HandleGetItButton();
    harness->Step(2);
    ASSERT_EQ(HeldAds::RewardedShows, 1);
    EXPECT_TRUE(GameEngine::AudioSystem()->MuteMaster());
    HeldAds::Finish(false);
    harness->StepSeconds(0.5);
    EXPECT_FALSE(GameEngine::AudioSystem()->MuteMaster());
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(colour, index), ExtraColorPatternStatus::Locked);
    EXPECT_TRUE(GiftShown());
    Success()->HandleGetItButton();
    harness->Step(2);
    HeldAds::Finish(true);
    harness->StepSeconds(0.5);
    EXPECT_EQ(PM::ExtraColor::Get_ExtraColorPatternStatus(colour, index), ExtraColorPatternStatus::Unlocked);
    EXPECT_EQ(Data().LastUnlockedPattern.ColorType, colour);
    EXPECT_EQ(Data().LastUnlockedPattern.Index, index);
}

// Multiple fill: stored fill before the level, whether the advert completes, the stored
// fill and bar afterwards, and whether the gift comes in.
void SuccessTest::MultipleFill(float stored, bool complete, float storedAfter, float barAfter, bool gift) {
    Launch();
    ConfigureSdk({});
    PM::ExtraColor::Set_ExtraColorPatternStatus(ExtraColorType::Red, 0, ExtraColorPatternStatus::Unlocked);
    PM::Stats::Set_FreeGiftCount(1);
    PM::LevelProgressBar::Set_Fill(stored);
    Finish(4, ExtraColorType::Blue, SHOW_AND_FILL + NEXT_BUTTON);
    ASSERT_TRUE(FillButtonOn());
    Success()->HandleMultipleFillBar();
    harness->Step(2);
    ASSERT_EQ(HeldAds::RewardedShows, 1);
    HeldAds::Finish(complete);
    harness->StepSeconds(1.5 + GIFT_IN);
    EXPECT_FLOAT_EQ(PM::LevelProgressBar::Get_Fill(), storedAfter);
    EXPECT_NEAR(BarFill(), barAfter, 1e-3);
    EXPECT_FALSE(FillButtonOn());  // used up whatever the outcome
    EXPECT_EQ(GiftShown(), gift);
    if (gift) {
        EXPECT_EQ(Success()->_extraColorPatternTypeToUnlock, ExtraColorType::Blue);
    }
}

TEST_F(SuccessTest, MultipleFillAddsADoubleShare) { MultipleFill(40, true, 70, 0.7f, false); }  // 40 + 10, then + 20
TEST_F(SuccessTest, MultipleFillThatFillsTheBarBringsTheGift) { MultipleFill(75, true, 0, 1.0f, true); }
TEST_F(SuccessTest, MultipleFillClosedEarlyAddsNothing) { MultipleFill(40, false, 50, 0.5f, false); }

TEST_F(SuccessTest, EveryPatternWonShowsAFullBarAndNoGift) {
    Launch();
    UnlockAllGiftPatterns();
    PM::LevelProgressBar::Set_Fill(95);
    Finish(9, ExtraColorType::Green, SHOW_AND_FILL + NEXT_BUTTON);
    EXPECT_FALSE(GiftShown());
    EXPECT_NEAR(BarFill(), 1.0f, 1e-3);
    EXPECT_FALSE(FillButtonOn());
    EXPECT_TRUE(NextButtonReady());
    EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");  // level 10 would prompt, but not on this path
}

// With the default 10 points a level the bar fills exactly on levels 10, 20, 30..., where
// the rating prompt is due: it comes when the gift's buttons lead on, whichever is pressed.
TEST_F(SuccessTest, RatingPromptOnTheTenthLevelComesAfterTheGift) {
    for (bool take : {true, false}) {
        SCOPED_TRACE(take ? "gift taken" : "gift declined");
        TearDown();
        SetUp();
        Launch();
        PM::AppRate::Set_FirstShow(false);  // the prompt after the second level was shown
        PM::LevelProgressBar::Set_Fill(90);
        Finish(9, ExtraColorType::Green, SHOW_AND_FILL + GIFT_IN);
        ASSERT_TRUE(GiftShown());
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), "");
        if (take)
            Success()->HandleGetItButton();  // the first gift is free
        else
            Success()->HandleNoThanksButton();
        harness->StepSeconds(take ? 6.5 : 1.0);  // the gift opens for about six seconds
        EXPECT_EQ(Visible(UI()->PopupsCanvas()), "RateApp");
        UI()->HidePopups();
        harness->StepSeconds(NEXT_BUTTON);
        EXPECT_TRUE(NextButtonReady());
    }
}

// The next-level button fades in whole: its label never shows while the button does not.
TEST_F(SuccessTest, NextButtonLabelFadesInWithItsButton) {
    Launch();
    Finish(0, ExtraColorType::Green, 0.0);
    auto* button = SuccessView()->_nextLevelButton->GetGameObject();
    auto* label = button->GetComponentInChildren<engine::ui::Text>(true);
    auto* image = SuccessView()->_nextLevelButtonImage;
    ASSERT_TRUE(label && image);
    auto shown = [](engine::ui::Graphic* g) {
        return g->GetGameObject()->ActiveInHierarchy()
                   ? engine::ui::CanvasGroup::Of(g->GetGameObject()).alpha * g->GetColor().a
                   : 0.0f;
    };
    int labelFrames = 0;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        harness->Step();
        if (Visible(UI()->MasterCanvas()) != "Success") continue;
        labelFrames += shown(label) > 0.01f;
        ASSERT_NEAR(shown(label), shown(image), 0.02f) << "frame " << frame;
    }
    EXPECT_GT(labelFrames, 0) << "the label never showed";
    EXPECT_TRUE(NextButtonReady());
}

TEST_F(SuccessTest, NextLevelGateAndWrapAfterTheLastLevel) {
    struct Case {
        int finished;
        int minLevelForAd;  // -1: no metadata
        int next;
        bool interstitial;
    } cases[] = {
        {3, 5, 4, false},
        {4, 5, 5, true},
        {0, -1, 1, true},  // no configuration: every next level asks
        {172, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished);
        TearDown();
        SetUp();
        Launch();
        // Interstitials may show at once and after each other.
        std::vector<std::pair<std::string, std::string>> meta{{"interstitial_first_boot", "0"},
                                                              {"interstitial_delay", "0"}};
        if (c.minLevelForAd >= 0) meta.push_back({"min_level_to_show_ad", std::to_string(c.minLevelForAd)});
        ConfigureSdk(meta);
        PM::Level::Set_MaxReachedLevelIndex(172);
        Finish(c.finished, ExtraColorType::Green, SHOW_AND_FILL + NEXT_BUTTON);
        Success()->HandleNextLevelButton();
        harness->Step(2);
        EXPECT_EQ(HeldAds::InterstitialShows, c.interstitial ? 1 : 0);
        if (c.interstitial) {
            EXPECT_TRUE(GameEngine::AudioSystem()->MuteMaster());
            EXPECT_EQ(StateName(), "SuccessState");  // waits for the advert
            HeldAds::Finish(true);
        }
        harness->StepSeconds(0.5);
        EXPECT_FALSE(GameEngine::AudioSystem()->MuteMaster());
        EXPECT_EQ(StateName(), "GameplayState");
        ASSERT_TRUE(Data().CurrentLevel);
        EXPECT_EQ(Data().CurrentLevel->Index(), c.next);
    }
}

}  // namespace
