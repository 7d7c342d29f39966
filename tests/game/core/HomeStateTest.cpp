// The home and game-over states: which level the play button starts, the switch to
// play, the settings popup around the cross-promotion box, and the box's retries.
#include "SpineFixture.h"

#include "game/core/GameData.h"
#include "game/core/GameOverState.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/persistence/PrefsManager.h"

using namespace spine_test;
using Game::Core::GameEngine;
using Game::Core::HomeState;

class HomeTest : public SpineTest {
protected:
    // A launch that is not the first, on a day whose reward was collected: it opens at
    // home with nothing in front.
    void LaunchAtHome() {
        PrefsManager::FirstBoot::Set_FirstBoot();
        PrefsManager::Stats::Set_LastCollectedDailyRewardDate(10, 3, 2026);
        Launch();
        ASSERT_EQ(CurrentStateName(), "HomeState");
        home = States()->GetGameState<HomeState>();
        services.calls.clear();
        screens.calls.clear();
    }
    HomeState* home = nullptr;
};

TEST_F(HomeTest, NextLevelIndexFollowsTheLastFinishedLevel) {
    struct Case {
        bool finishedFirst;
        int lastFinished;
        int expected;
    };
    const Case cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 4, 5}, {true, 171, 172}, {true, 172, 0}, {false, 7, 0}};
    LaunchAtHome();
    for (const Case& c : cases) {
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
    Launch();
    EXPECT_EQ(screens.calls.front(), "Show Home");
    EXPECT_EQ(services.Count("CrossPromo.Show 2,30,35,35,0"), 1);
    EXPECT_TRUE(harness->Logs().Contains("SHOW CROSSPROMO"));

    services.calls.clear();
    States()->GetGameState<HomeState>()->HandlePlayButton();
    EXPECT_EQ(CurrentStateName(), "GameplayState");
    ASSERT_NE(GameEngine::GameData()->CurrentLevel, nullptr);
    EXPECT_EQ(GameEngine::GameData()->CurrentLevel->Index(), 5);
    EXPECT_EQ(services.Count("CrossPromo.Hide"), 1);
    EXPECT_EQ(screens.calls.back(), "Show Gameplay");
    EXPECT_TRUE(harness->Logs().Contains("Entering state GameplayState"));
}

TEST_F(HomeTest, PlayWithNoLevelLeftReportsItAndComesBackHome) {
    LaunchAtHome();
    screens.calls.clear();
    home->HandlePlayButton();
    EXPECT_TRUE(harness->Logs().Contains("No level from 0 on can be loaded", engine::LogLevel::Error));
    EXPECT_TRUE(harness->Logs().Contains("Entered GameplayState but level is null!", engine::LogLevel::Error));
    EXPECT_EQ(CurrentStateName(), "HomeState");
    EXPECT_EQ(screens.calls.back(), "Show Home");
    harness->Step(2);  // and the game goes on
}

TEST_F(HomeTest, SettingsPopupHidesTheBoxUntilBackOrHome) {
    LaunchAtHome();
    home->HandleSettingsButton();
    EXPECT_EQ(screens.calls, std::vector<std::string>{"Show Settings"});
    EXPECT_EQ(services.calls, std::vector<std::string>{"CrossPromo.Hide"});

    for (auto* handler : {&screens.onBack, &screens.onHome}) {
        services.calls.clear();
        screens.calls.clear();
        (*handler)();
        EXPECT_EQ(screens.calls, std::vector<std::string>{"HidePopups"});
        EXPECT_EQ(services.calls, std::vector<std::string>{"CrossPromo.Show 2,30,35,35,0"});
    }

    services.calls.clear();
    screens.calls.clear();
    screens.onLevels();
    EXPECT_EQ(screens.calls, (std::vector<std::string>{"HidePopups", "Show LevelSelect"}));
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(CurrentStateName(), "HomeState");
}

TEST_F(HomeTest, AMissingSettingsPopupIsReportedAndLeavesTheBox) {
    screens.settingsAvailable = false;
    LaunchAtHome();
    home->HandleSettingsButton();
    EXPECT_TRUE(harness->Logs().Contains("Couldn't get Settings popup", engine::LogLevel::Error));
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(HomeTest, TheBoxWaitsForThePlugInAndGivesWayToTheConsentPopup) {
    services.crossPromoInstance = false;
    LaunchAtHome();
    // Entering home found no plug-in: it retries every 5 seconds until there is one.
    harness->StepSeconds(5.1);
    EXPECT_EQ(services.Count("CrossPromo.Show 2,30,35,35,0"), 0);
    services.crossPromoInstance = true;
    harness->StepSeconds(5.0);
    EXPECT_EQ(services.Count("CrossPromo.Show 2,30,35,35,0"), 1);
    harness->StepSeconds(10.0);
    EXPECT_EQ(services.Count("CrossPromo.Show 2,30,35,35,0"), 1);

    screens.gdprActive = true;
    Engine()->ShowCrossPromo();
    EXPECT_EQ(services.Count("CrossPromo.Show 2,30,35,35,0"), 1);
    EXPECT_EQ(services.calls.back(), "CrossPromo.Hide");
}

TEST_F(HomeTest, LeavingHomeCancelsAPendingRetryOfTheBox) {
    services.crossPromoInstance = false;
    LaunchAtHome();
    Engine()->ShowCrossPromo();  // a second request must not double the retries
    States()->SwitchState("GameOverState");
    services.crossPromoInstance = true;
    harness->StepSeconds(12.0);
    EXPECT_EQ(services.Count("CrossPromo.Show 2,30,35,35,0"), 0);
}

TEST_F(HomeTest, GameOverShowsItsScreenAndResetReplaysTheCurrentLevel) {
    WriteLevel(0, 0, "Game/Pictures/apple");
    LaunchAtHome();
    GameEngine::GameData()->CurrentLevel = GameEngine::LevelsManager()->GetLevelByIndex<Game::Core::Level>(0);
    auto* over = dynamic_cast<Game::Core::GameOverState*>(States()->SwitchState("GameOverState"));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(screens.calls.back(), "Show GameOver");
    over->HandleResetLevelButton();
    EXPECT_EQ(CurrentStateName(), "GameplayState");
    EXPECT_EQ(GameEngine::GameData()->CurrentLevel->Index(), 0);
}
