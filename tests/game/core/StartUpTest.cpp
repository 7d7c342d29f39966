// The start-up sequence through a launch of the real scene: its order, the first-boot
// effects, the level order it restores and the daily-reward check of later launches.
#include "SpineFixture.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/core/GameData.h"
#include "game/core/HomeState.h"
#include "game/core/Level.h"
#include "game/persistence/PrefsManager.h"
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"

using namespace spine_test;
using Game::Core::GameEngine;
using vantor::Ads::Networks::ApplovinMaxSdk::AdsNetworkApplovinMaxSdk;

TEST_F(SpineTest, StartUpConfiguresTheServicesInOrderBeforeTheFirstStateIsEntered) {
    // Each of the three starts at a value other than the one expected below (60, false and 1), so
    // the checks pass only if start-up really writes them.
    engine::Time::SetTargetFrameRate(30);
    engine::Input::SetMultiTouchEnabled(true);
    engine::Screen::SetOrientation(0);
    Launch();

    const BuildSettings& settings = BuildSettings::Current();
    // The adapter's units, then the services SDK started in release mode with the build's
    // application key (its configuration request names it), then the two handlers of the
    // initialised event, then the cross-promotion plug-in.
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::InterstitialAdUnitIdentifier(), settings.InterstitialAdUnitId);
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::RewardedAdUnitIdentifier(), settings.RewardedAdUnitId);
    EXPECT_EQ(AdsNetworkApplovinMaxSdk::BannerAdUnitIdentifier(), settings.BannerAdUnitId);
    EXPECT_FALSE(vantor::Vantor::DebugMode());
    // The engine's two handlers and the diagnostics overlay's.
    EXPECT_EQ(MediationSdk::Get().OnSdkInitializedEvent.Count(), 3);
    // Stops the test here if nothing was recorded, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front(), "InitializeCrossPromo()");
    AwaitSdk();
    ASSERT_EQ(settings.ApplicationKey.size(), 32u);
    // Comparing the whole list proves both the path and that exactly one request was made.
    EXPECT_EQ(ConfigRequests(), std::vector<std::string>{"/config/" + settings.ApplicationKey + "/config.json"});
    // The configuration's network "applovin_maxsdk" reached the adapter, which started the
    // mediation SDK with the key it was given.
    EXPECT_TRUE(MediationSdk::Get().HasSdkKey());
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    EXPECT_EQ(engine::Screen::Orientation(), 1);

    GameEngine* e = Engine();
    // No remote variables are configured in this test, so even after the initialised event the
    // engine still holds its defaults.
    EXPECT_FLOAT_EQ(e->AD_start, 55.0f);
    EXPECT_FLOAT_EQ(e->AD_frequency, 55.0f);
    EXPECT_EQ(e->Peel, 1);
    EXPECT_FLOAT_EQ(e->Progress, 10.0f);
    EXPECT_EQ(e->AD_unlock, 0);
    EXPECT_EQ(e->Order, 0);
    EXPECT_EQ(GameEngine::GameData()->LastUnlockedPattern.ColorType, ExtraColorType::Null);
    EXPECT_NE(GameEngine::LevelsManager(), nullptr);
    EXPECT_NE(GameEngine::UIController(), nullptr);
    EXPECT_NE(GameEngine::AudioSystem(), nullptr);
}

namespace {

// Notes at its own creation what start-up has already done.
class CreationProbe : public engine::Behaviour {
public:
    // Static so that the test can read them without holding the probe. The initial values differ
    // from the expected ones, so a probe whose Awake never ran fails the test.
    static inline bool sawCatalogue = false;
    static inline int sawOrder = -1;
    static inline bool sawFirstBoot = false;

protected:
    void Awake() override {
        sawCatalogue = GameEngine::LevelsManager() != nullptr;
        sawOrder = GameEngine::Instance()->Order;
        sawFirstBoot = Game::Core::GameStatesManager::Instance() &&
                       Game::Core::GameStatesManager::Instance()->FirstBoot;
    }
};

}  // namespace

// The probe is added through the hook that runs before start-up, yet its Awake must already see
// the finished result: catalogue, restored order and first-boot flag.
TEST_F(SpineTest, StartUpHasRunWhenTheSceneComponentsAreCreated) {
    // The flag and the number are both needed, because an order stored without the flag is not
    // restored.
    PrefsManager::FirstBoot::Set_LevelOrderSettled();
    PrefsManager::FirstBoot::Set_LevelOrder(1);
    // Clears a catalogue left by an earlier launch in this process; otherwise sawCatalogue could
    // be true without this start-up having set it.
    GameEngine::SetLevelsManager(nullptr);
    Game::Scene::MainScene::BeforeStartUp().Add(
        [](GameEngine&) { engine::GameObject::Create("Probe")->AddComponent<CreationProbe>(); });
    Launch();
    EXPECT_TRUE(CreationProbe::sawCatalogue);
    EXPECT_EQ(CreationProbe::sawOrder, 1);
    EXPECT_TRUE(CreationProbe::sawFirstBoot);
}

TEST_F(SpineTest, StartUpRunsOncePerRuntimeEvenWhenTheSceneIsLoadedAgain) {
    Launch();
    AwaitSdk();
    // Loads the scene again inside the same harness. Launch() would not do here, since it builds a
    // new run and empties the list of requests.
    ASSERT_TRUE(harness->LoadScene("Main"));
    // Gives a second start-up time to show itself before the counts are taken.
    harness->StepSeconds(1.0);
    EXPECT_EQ(ConfigRequests().size(), 1u);
    EXPECT_EQ(Count("InitializeCrossPromo()"), 1);
}

TEST_F(SpineTest, FirstLaunchRecordsTodayAndStartsTheFirstLevelWithoutDailyReward) {
    // Level 0 of order 0 is the one a first launch opens; a fresh data folder has no settled
    // order.
    WriteLevel(0, 0, "Game/Pictures/apple");
    ASSERT_TRUE(PrefsManager::FirstBoot::Get_FirstBoot());
    Launch();

    // The stored flag is used up during the launch, while the state manager's FirstBoot below
    // stays true for the rest of this run.
    EXPECT_FALSE(PrefsManager::FirstBoot::Get_FirstBoot());
    // The clock stands at noon, but the expected value is the bare date.
    EXPECT_EQ(PrefsManager::FirstBoot::Get_FirstBootDate(), engine::DateTime(2026, 3, 10));
    EXPECT_EQ(PrefsManager::Stats::Get_LastCollectedDailyRewardDate(), engine::DateTime(2026, 3, 10));
    EXPECT_TRUE(States()->FirstBoot);
    EXPECT_EQ(CurrentStateName(), "GameplayState");
    ASSERT_NE(GameEngine::GameData()->CurrentLevel, nullptr);
    EXPECT_EQ(GameEngine::GameData()->CurrentLevel->Index(), 0);
    EXPECT_EQ(Popups(), "");
    EXPECT_TRUE(harness->Logs().Contains("Entering state GameplayState"));
}

// Every case is two launches on the same preferences: a first one that records the date, then a
// later one under a moved clock that is the one being checked.
TEST_F(SpineTest, LaterLaunchesEnterHomeAndOfferTheDailyRewardOnALaterDay) {
    struct Case {
        const char* name;
        int daysLater;
        bool allPatternsWon;
        bool popup;
    };
    const Case cases[] = {
        {"same day", 0, false, false},
        {"next day", 1, false, true},
        {"a month later", 31, false, true},
        {"next day, every pattern won", 1, true, false},
    };
    // Written once for all cases, as the wipe in the loop clears preferences and not level files.
    WriteLevel(0, 0, "Game/Pictures/first");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::io::ProtectedPrefs::DeleteAll();
        // The previous case left the clock on a later day, so it is set back before the first
        // launch records its date.
        SetDay(2026, 3, 10);
        Launch();
        ASSERT_EQ(CurrentStateName(), "GameplayState");
        // One minute to midnight shows that the calendar day decides: zero days later is almost
        // twelve hours on and still gives no popup. 31 days later is 10 April, the same day number
        // in another month, and must give one.
        engine::Clock::SetFixedLocal(engine::DateTime(2026, 3, 10, 23, 59, 0).AddDays(c.daysLater));
        // Has to follow the wipe and precede the second launch, whose reward check reads it.
        if (c.allPatternsWon) PrefsManager::ExtraColor::UnlockAll();
        Launch();
        EXPECT_FALSE(States()->FirstBoot);
        EXPECT_EQ(CurrentStateName(), "HomeState");
        EXPECT_EQ(Popups(), c.popup ? "DailyReward" : "");
        // The first-boot dates are written once only.
        EXPECT_EQ(PrefsManager::FirstBoot::Get_FirstBootDate(), engine::DateTime(2026, 3, 10));
        if (c.popup) {
            // The box made room for the popup.
            EXPECT_GE(Count(HIDE_BOX), 1);
        }
    }
}

TEST_F(SpineTest, StartUpRestoresOnlyASettledLevelOrder) {
    struct Case {
        bool settled;
        int stored;
        int expected;
    };
    // {false, 1} is the telling case: a stored 1 without the settled flag is ignored and the order
    // stays 0.
    for (const Case& c : {Case{true, 1, 1}, Case{false, 1, 0}, Case{true, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.settled) + "/" + std::to_string(c.stored));
        // Removes the flag set by the case before; without this {false, 1} would run as settled.
        engine::io::ProtectedPrefs::DeleteAll();
        if (c.settled) PrefsManager::FirstBoot::Set_LevelOrderSettled();
        PrefsManager::FirstBoot::Set_LevelOrder(c.stored);
        Launch();
        EXPECT_EQ(Engine()->Order, c.expected);
    }
}

TEST_F(SpineTest, UnlockAllLevelsAndPatterns) {
    Launch();
    GameEngine::UnlockAllLevels();
    EXPECT_EQ(PrefsManager::Level::Get_MaxReachedLevelIndex(), 173);
    // Some patterns may count as unlocked already, so the test checks the increase of 48 and not a
    // fixed total.
    int before = PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount();
    GameEngine::UnlockAllPatterns();
    EXPECT_TRUE(PrefsManager::ExtraColor::AllAvailablePatternsUnlocked());
    EXPECT_EQ(PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount(), before + 48);
    EXPECT_TRUE(harness->Logs().Contains("Unlock all levels!"));
    EXPECT_TRUE(harness->Logs().Contains("Unlock all patterns!"));
}
