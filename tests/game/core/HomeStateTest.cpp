// The home and game-over states: which level the play button starts, the switch to
// play, the settings popup around the cross-promotion box, and the box's retries.
#include "SpineFixture.h"

#include "game/core/GameData.h"
#include "game/core/GameOverState.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/menus/SettingsPopup.h"
#include "game/persistence/PrefsManager.h"

using namespace spine_test;
using Game::Core::GameEngine;
using Game::Core::HomeState;

class HomeTest : public SpineTest {
protected:
    // A launch that is not the first, on a day whose reward was collected: it opens at
    // home with nothing in front. With `settled`, the mediation SDK has initialised and
    // the box has come up (home entered before the plug-in existed and retried).
    void LaunchAtHome(bool settled = true) {
        PrefsManager::FirstBoot::Set_FirstBoot();
        PrefsManager::Stats::Set_LastCollectedDailyRewardDate(10, 3, 2026);
        Launch();
        ASSERT_EQ(CurrentStateName(), "HomeState");
        home = States()->GetGameState<HomeState>();
        if (settled) {
            AwaitSdk();
            ASSERT_TRUE(harness->StepUntil([] { return MediationSdk::Get().IsCrossPromoShowing(); }, 6.0));
        }
        // Calls() and Count() report from the latest Mark on, so the launch's own calls, including
        // the show that brought the box up, stay out of what the tests count.
        Mark();
    }
    HomeState* home = nullptr;
};

TEST_F(HomeTest, NextLevelIndexFollowsTheLastFinishedLevel) {
    struct Case {
        bool finishedFirst;
        int lastFinished;
        int expected;
    };
    // Normally the answer is the last finished index plus one: 4 gives 5 and 171 gives 172. After
    // 172, the last index, it wraps to 0. While the first level is unfinished it is 0 whatever
    // index is stored, which {false, 7, 0} checks.
    const Case cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 4, 5}, {true, 171, 172}, {true, 172, 0}, {false, 7, 0}};
    LaunchAtHome();
    for (const Case& c : cases) {
        // Rewritten under the same running state, so GetNextLevelIndex has to read the preferences
        // at each call; a value kept from launch would fail from the second case on.
        PrefsManager::Level::Set_FinishedFirstLevel(c.finishedFirst);
        PrefsManager::Level::Set_LastFinishedLevelIndex(c.lastFinished);
        EXPECT_EQ(home->GetNextLevelIndex(), c.expected) << c.finishedFirst << "/" << c.lastFinished;
    }
}

TEST_F(HomeTest, EnteringShowsHomeWithTheBoxAndPlayStartsTheNextLevel) {
    WriteLevel(0, 5, "Game/Pictures/boat");
    PrefsManager::Level::Set_FinishedFirstLevel(true);
    PrefsManager::Level::Set_LastFinishedLevelIndex(4);
    PrefsManager::FirstBoot::Set_FirstBoot();
    PrefsManager::Stats::Set_LastCollectedDailyRewardDate(10, 3, 2026);
    Launch();
    EXPECT_EQ(Screen(), "Home");
    ASSERT_TRUE(harness->StepUntil([] { return MediationSdk::Get().IsCrossPromoShowing(); }, 6.0));
    // No Mark has been made yet in this test, so this counts from launch on: however often home
    // tried, the box was shown once.
    EXPECT_EQ(Count(SHOW_BOX), 1);
    EXPECT_TRUE(harness->Logs().Contains("SHOW CROSSPROMO"));

    Mark();
    States()->GetGameState<HomeState>()->HandlePlayButton();
    EXPECT_EQ(CurrentStateName(), "GameplayState");
    ASSERT_NE(GameEngine::GameData()->CurrentLevel, nullptr);
    EXPECT_EQ(GameEngine::GameData()->CurrentLevel->Index(), 5);
    EXPECT_EQ(Count(HIDE_BOX), 1);
    EXPECT_FALSE(MediationSdk::Get().IsCrossPromoShowing());
    harness->StepSeconds(1.0);
    EXPECT_EQ(Screen(), "Gameplay");
    EXPECT_TRUE(harness->Logs().Contains("Entering state GameplayState"));
}

// With no level file written, the search from index 0 finds nothing. GameplayState is still
// entered with a null level, logs the error and returns to HomeState, all within HandlePlayButton,
// as no step runs before the checks.
TEST_F(HomeTest, PlayWithNoLevelLeftReportsItAndComesBackHome) {
    LaunchAtHome(false);
    home->HandlePlayButton();
    EXPECT_TRUE(harness->Logs().Contains("No level from 0 on can be loaded", engine::LogLevel::Error));
    EXPECT_TRUE(harness->Logs().Contains("Entered GameplayState but level is null!", engine::LogLevel::Error));
    EXPECT_EQ(CurrentStateName(), "HomeState");
    EXPECT_EQ(Screen(), "Home");
    harness->Step(2);  // and the game goes on
}

TEST_F(HomeTest, SettingsPopupHidesTheBoxUntilBackOrHome) {
    LaunchAtHome();
    // The popup's own buttons lead here.
    const std::pair<const char*, void (Game::Menus::SettingsPopup::*)()> buttons[] = {
        {"back", &Game::Menus::SettingsPopup::HandleBackButton},
        {"home", &Game::Menus::SettingsPopup::HandleHomeButton},
        {"levels", &Game::Menus::SettingsPopup::HandleLevelsButton}};
    // The levels button has to come last: it leaves the screen on LevelSelect with the box hidden,
    // while each pass expects to start at Home with the box up.
    for (const auto& [name, press] : buttons) {
        SCOPED_TRACE(name);
        Mark();
        home->HandleSettingsButton();
        harness->StepSeconds(1.0);
        EXPECT_EQ(Popups(), "Settings");
        EXPECT_EQ(Screen(), "Home");
        EXPECT_EQ(Calls(), std::vector<std::string>{HIDE_BOX});
        EXPECT_FALSE(MediationSdk::Get().IsCrossPromoShowing());

        // A second Mark separates the hide made on opening from the calls made on closing, so both
        // lists can be compared exactly.
        Mark();
        auto* popup = UI()->PopupsCanvas()->GetGameObject()->GetComponentInChildren<Game::Menus::SettingsPopup>(true);
        ASSERT_NE(popup, nullptr);
        (popup->*press)();
        harness->StepSeconds(1.0);
        EXPECT_EQ(Popups(), "");
        EXPECT_EQ(CurrentStateName(), "HomeState");
        // Going to level select closes the popup without leaving HomeState, but the box is not
        // brought back there, so no show is expected.
        if (std::string(name) == "levels") {
            EXPECT_EQ(Screen(), "LevelSelect");
            EXPECT_TRUE(Calls().empty());
        } else {
            EXPECT_EQ(Screen(), "Home");
            EXPECT_EQ(Calls(), std::vector<std::string>{SHOW_BOX});
        }
    }
}

TEST_F(HomeTest, AMissingSettingsPopupIsReportedAndLeavesTheBox) {
    LaunchAtHome();
    // The scene without its settings popup.
    auto* popup = UI()->PopupsCanvas()->GetGameObject()->GetComponentInChildren<Game::Menus::SettingsPopup>(true);
    ASSERT_NE(popup, nullptr);
    engine::Object::Destroy(popup->GetGameObject());
    harness->Step();
    home->HandleSettingsButton();
    EXPECT_TRUE(harness->Logs().Contains("Couldn't get Settings popup", engine::LogLevel::Error));
    // Home must find the popup before it hides the box. Hiding first would leave the box down with
    // no popup whose closing could bring it back.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(MediationSdk::Get().IsCrossPromoShowing());
}

TEST_F(HomeTest, TheBoxShowsOnceAtHomeAndGivesWayToTheConsentPopup) {
    LaunchAtHome(false);
    EXPECT_TRUE(MediationSdk::Get().IsCrossPromoShowing());
    harness->StepSeconds(12.0);  // no retries once it is up
    // The box came up before LaunchAtHome made its Mark, so zero here means no second show during
    // the 12 seconds.
    EXPECT_EQ(Count(SHOW_BOX), 0);

    ASSERT_TRUE(Engine()->Screens.ShowGdprPopupFirstPage());
    // With the consent popup in front, a request to show the box ends in a hide. Just the last
    // call is compared, so earlier calls in the list do not matter.
    Engine()->ShowCrossPromo();
    EXPECT_EQ(Count(SHOW_BOX), 0);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().back(), HIDE_BOX);
    EXPECT_FALSE(MediationSdk::Get().IsCrossPromoShowing());
}

TEST_F(HomeTest, GameOverShowsItsScreenAndResetReplaysTheCurrentLevel) {
    WriteLevel(0, 0, "Game/Pictures/apple");
    LaunchAtHome();
    // Set by hand because this test does not press play; the reset button replays the level stored
    // here.
    GameEngine::GameData()->CurrentLevel = GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(0);
    auto* over = dynamic_cast<Game::Core::GameOverState*>(States()->SwitchState("GameOverState"));
    ASSERT_NE(over, nullptr);
    over->HandleResetLevelButton();
    EXPECT_EQ(CurrentStateName(), "GameplayState");
    EXPECT_EQ(GameEngine::GameData()->CurrentLevel->Index(), 0);
}
