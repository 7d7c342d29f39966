/*
 * Runs the start-up sequence, applies the mediation SDK's answers and hands out the scene's
 * managers through static accessors. Start-up sets the display, restores a stored level order,
 * configures the SDKs, records a first launch, creates the levels manager and loads the main scene
 * if another one is active. The SDK's initialised event later fills in the tuned values and
 * decides whether the privacy popup opens. Outside services are optional callbacks on the
 * instance, tested before each call. Showing, hiding and retrying the cross-promotion box share
 * one routine handle, so at most one retry is waiting.
 */
#include "game/core/GameEngine.h"

#include <cctype>
#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/core/GameEngineConstants.h"
#include "game/core/GameStatesManager.h"
#include "game/core/GameplayState.h"
#include "game/core/HomeState.h"
#include "game/core/LevelsManager.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/BuildSettings.h"

namespace Game::Core {
namespace {

// Marks a runtime whose start-up sequence has run.
struct StartUpDone : engine::RuntimeService {
    explicit StartUpDone(engine::Runtime&) {}
};

// The slot is a function-local static, built at first use and shared by the whole process, unlike
// the start-up marker, which belongs to one runtime.
std::shared_ptr<LevelsManager>& LevelsManagerSlot() {
    static std::shared_ptr<LevelsManager> slot;
    return slot;
}

// The casts matter: std::isspace is undefined for negative char values, which bytes above 127 can
// be. The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Remote values are plain numbers; surrounding blanks and a leading '+' are accepted.
bool TryParseFloat(std::string_view text, float& out) {
    std::string_view s = Trim(text);
    // std::from_chars rejects a leading '+', so it is removed first: " +2.5 " is trimmed to
    // "+2.5", then read as 2.5.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    float v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed, so "2.5x" fails although 2.5 was read. On failure out keeps
    // its old value.
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

// Same rules as the float version. "2.5" fails because reading stops at the point, and
// "3000000000" fails as out of range for 32 bits.
bool TryParseInt(std::string_view text, int32_t& out) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

std::string FormatFloat(float v) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back to the same float,
    // whatever the locale: 55.0f gives "55".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
}

// Resolves one scene reference of the singleton. Instance() is dereferenced directly, so the
// component has to exist before an accessor built on this is called.
template <typename T>
T* Field(engine::Ref<T> GameEngine::*member) {
    return (GameEngine::Instance()->*member).Get();
}

}  // namespace

// --- accessors --------------------------------------------------------------------

::Game::UI::UIController* GameEngine::UIController() { return Field(&GameEngine::_uiController); }
::Game::Core::GameData* GameEngine::GameData() { return Instance()->_gameData.get(); }
::Game::Audio::AudioSystem* GameEngine::AudioSystem() { return Field(&GameEngine::_audioSystem); }
::Game::Gameplay::Paint::PaintSystemEngine* GameEngine::PaintSystemEngine() {
    return Field(&GameEngine::_paintSystemEngine);
}
::Game::Gameplay::Paint::ObjectPooler* GameEngine::ObjectPooler() { return Field(&GameEngine::_objectPooler); }
::Game::Gameplay::Peel::RemoveCompletedTemplateManager* GameEngine::RemoveCompletedTemplateManager() {
    return Field(&GameEngine::_removeCompletedTemplateManager);
}
::Game::Gameplay::Tutorial::TutorialController* GameEngine::TutorialController() {
    return Field(&GameEngine::_tutorialController);
}
::Game::Analytics::FacebookAnalytics* GameEngine::FacebookAnalytics() { return Field(&GameEngine::_facebookAnalytics); }
::Game::Analytics::AppsFlyerAnalytics* GameEngine::AppsFlyerAnalytics() {
    return Field(&GameEngine::_appFlyerAnalytics);
}
::Game::Gameplay::Background::GameCamera2D* GameEngine::GameCamera2D() { return Field(&GameEngine::_gameCamera2D); }
::Game::Gameplay::Background::BackgroundController* GameEngine::BackgroundController() {
    return Field(&GameEngine::_backgroundController);
}
::Game::Gameplay::Player::PlayerController* GameEngine::PlayerController() {
    return Field(&GameEngine::_playerController);
}
::Game::Rewards::ExtraColorManager* GameEngine::ExtraColorManager() { return Field(&GameEngine::_extraColorManager); }
::Game::Rewards::ExtraColorPopup* GameEngine::ExtraColorPopup() { return Field(&GameEngine::_extraColorPopup); }
::Game::Gameplay::Snapshot::SnapShotCamera* GameEngine::SnapShotCamera() { return Field(&GameEngine::_snapShotCamera); }
::Game::Analytics::AdjustAnalytics* GameEngine::AdjustAnalytics() { return Field(&GameEngine::_adjustAnalytics); }

::Game::Core::LevelsManager* GameEngine::LevelsManager() { return LevelsManagerSlot().get(); }
// Replaces the shared owner. LevelsManager() hands out raw pointers, so one kept from before this
// call dangles if nothing else owns the old manager.
void GameEngine::SetLevelsManager(std::shared_ptr<::Game::Core::LevelsManager> manager) {
    LevelsManagerSlot() = std::move(manager);
}

// --- start-up ---------------------------------------------------------------------

bool GameEngine::InitializeOnce() {
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime || runtime->FindService<StartUpDone>()) return false;
    // The marker is created before Initialize runs, so a nested call during start-up finds it and
    // returns false instead of starting again.
    runtime->GetService<StartUpDone>();
    Initialize();
    return true;
}

void GameEngine::Initialize() {
    engine::Time::SetTargetFrameRate(GameEngineConstants::TargetFrameRate);
    engine::Screen::SetOrientation(GameEngineConstants::ScreenOrientation);
    engine::Input::SetMultiTouchEnabled(GameEngineConstants::MultiTouchEnabled);

    GameEngine* self = Instance();
    self->Peel = 1;
    self->Progress = 10.0f;
    self->AD_unlock = 0;
    self->Order = 0;
    // Order stays 0 until a decision has been stored; from then on each start-up takes the stored
    // one.
    if (PrefsManager::FirstBoot::Get_LevelOrderSettled()) self->Order = PrefsManager::FirstBoot::Get_LevelOrder();

    if (::Game::Core::GameData* data = GameData()) data->LastUnlockedPattern.ColorType = ExtraColorType::Null;

    InitializeVantor();

    if (auto& subscribe = self->Services.SubscribeSdkInitialized) {
        // Both handlers are static and look up Instance() when they run, so the subscription holds
        // no pointer to this component.
        subscribe(&GameEngine::OnSdkInitialized_RemoteValues);
        subscribe(&GameEngine::OnSdkInitialized_Consent);
    }

    if (PrefsManager::FirstBoot::Get_FirstBoot()) {
        PrefsManager::FirstBoot::Set_FirstBoot();
        // GameStatesManager::Start reads this flag to go straight into gameplay, so it must be set
        // before that component starts.
        if (GameStatesManager* manager = self->_gameStateManager.Get()) manager->FirstBoot = true;
        engine::DateTime today = engine::Clock::Now().Date();
        PrefsManager::FirstBoot::Set_FirstBootDate(today.Day(), today.Month(), today.Year());
        // Counting today as collected makes ShowDailyReward compute 0 days on the first day; the
        // popup can first appear on the next calendar day.
        PrefsManager::Stats::Set_LastCollectedDailyRewardDate(today.Day(), today.Month(), today.Year());
    }
    // As read back from the store: the retention milestones count the days from it.
    engine::Log::Info("First played on " + PrefsManager::FirstBoot::Get_FirstBootDate().ToString().substr(0, 10));

    // Must be in place before GameStatesManager::Start, which asks this manager for level 0 on a
    // first boot and otherwise has no level to set.
    SetLevelsManager(std::make_shared<::Game::Core::LevelsManager>());

    if (GameStatesManager* manager = self->_gameStateManager.Get())
        if (auto* gameplay = dynamic_cast<GameplayState*>(manager->GameplayState()))
            gameplay->SetPlayerController(PlayerController());

    engine::Runtime* runtime = engine::Runtime::Current();
    // Loading only when another scene is active keeps a start in the main scene from loading it a
    // second time.
    if (runtime && runtime->ActiveSceneName() != GameEngineConstants::MainSceneName)
        runtime->LoadScene(GameEngineConstants::MainSceneName);

    if (auto& init = self->Services.InitializeCrossPromo) init();
}

void GameEngine::InitializeVantor() {
    GameServices& s = Instance()->Services;
    const BuildSettings& settings = BuildSettings::Current();
    // The network id "applovin_maxsdk" of the remote configuration is served by the
    // mediation adapter.
    if (s.SetIdForMediationAdapter) s.SetIdForMediationAdapter("applovin_maxsdk");
    // The adapter's key and ad unit ids are handed over before InitializeVantor is called below;
    // keep the configuration ahead of the initialisation.
    if (s.SetAdapterSdkKey) s.SetAdapterSdkKey(settings.MediationSdkKey);
    if (s.SetAdapterIdForAdUnit) {
        s.SetAdapterIdForAdUnit(AdUnitKind::Interstitial, settings.InterstitialAdUnitId);
        s.SetAdapterIdForAdUnit(AdUnitKind::Rewarded, settings.RewardedAdUnitId);
        s.SetAdapterIdForAdUnit(AdUnitKind::Banner, settings.BannerAdUnitId);
    }
    if (s.InitializeVantor) s.InitializeVantor(settings.ApplicationKey, false);
}

// --- the mediation SDK's initialised event ------------------------------------------

void GameEngine::OnSdkInitialized_RemoteValues(const MediationSdkConfiguration&) {
    GameEngine* self = Instance();
    GameServices& s = self->Services;
    // An unset service and an absent variable both read as "", so one emptiness test below covers
    // both.
    auto read = [&s](const char* name) { return s.GetRemoteVariable ? s.GetRemoteVariable(name) : std::string(); };
    auto setMetadata = [&s](const char* key, const std::string& value) {
        if (s.SetMetadataValue) s.SetMetadataValue(key, value);
    };
    // All six are read before any is acted on.
    std::string adStart = read("ad_start");
    std::string adFrequency = read("ad_frequency");
    std::string peel = read("peel");
    std::string progress = read("progress");
    std::string adUnlock = read("ad_unlock");
    std::string order = read("order");

    if (!adStart.empty()) {
        setMetadata("min_level_to_show_ad", adStart);
        float v = 0;
        // Absent text keeps the current value, 55 by default, while unreadable text such as "abc"
        // sets 0. The metadata receives the raw text either way.
        self->AD_start = TryParseFloat(adStart, v) ? v : 0.0f;
    }
    if (!adFrequency.empty()) {
        // One remote value feeds two metadata keys, so the first-boot delay and the regular delay
        // stay equal.
        setMetadata("interstitial_delay", adFrequency);
        setMetadata("interstitial_first_boot", adFrequency);
        float v = 0;
        self->AD_frequency = TryParseFloat(adFrequency, v) ? v : 0.0f;
    }
    // From here on unreadable text is ignored, unlike the two ad values above: "3" sets Peel to 3,
    // while "3.5" is no integer and leaves it as it was.
    if (int32_t v = 0; !peel.empty() && TryParseInt(peel, v)) self->Peel = v;
    if (float v = 0; !progress.empty() && TryParseFloat(progress, v)) self->Progress = v;
    if (int32_t v = 0; !adUnlock.empty() && TryParseInt(adUnlock, v)) self->AD_unlock = v;

    // The order is decided once, by the first answer before the first level is finished;
    // an absent or unreadable value settles it at the order in force.
    if (!PrefsManager::FirstBoot::Get_LevelOrderSettled() && !PrefsManager::Level::Get_FinishedFirstLevel()) {
        PrefsManager::FirstBoot::Set_LevelOrderSettled();
        if (int32_t v = 0; !order.empty() && TryParseInt(order, v)) {
            self->Order = v;
            // Stored so that Initialize restores the same order at the next launch, where the
            // settled flag keeps a different remote answer from changing it.
            PrefsManager::FirstBoot::Set_LevelOrder(v);
        }
    }

    engine::Log::Info("ad_start = " + FormatFloat(self->AD_start));
    engine::Log::Info("ad_Frequency = " + FormatFloat(self->AD_frequency));
    engine::Log::Info("peel = " + std::to_string(self->Peel));
    engine::Log::Info("progress = " + FormatFloat(self->Progress));
    engine::Log::Info("ad_unlock = " + std::to_string(self->AD_unlock));
    engine::Log::Info("order = " + std::to_string(self->Order));

    // Started as a routine because the event is sent after a wait; the handler itself goes on
    // without delay.
    self->StartRoutine(self->SendStartGameEvent());

    engine::Log::Info("show banner");
    if (s.ShowBanner) s.ShowBanner();
}

void GameEngine::OnSdkInitialized_Consent(const MediationSdkConfiguration& configuration) {
    GameEngine* self = Instance();
    // State 2 hides the privacy button and ends here. State 1 continues below. Any other value,
    // including 0 for not yet determined, changes nothing.
    switch (configuration.ConsentDialogState) {
        case 2: self->shouldShowPrivacyButton = false; return;
        case 1: break;
        default: return;
    }
    self->shouldShowPrivacyButton = true;
    GameServices& s = self->Services;
    if (!PrefsManager::GDPR::Get_Shown()) {
        if (s.SetHasUserConsent) s.SetHasUserConsent(true);
    } else if (PrefsManager::GDPR::Get_AnalyticsAccept() && s.HasUserConsent && s.HasUserConsent()) {
        // If the popup was shown before, it stays closed only when analytics was accepted and the
        // SDK also reports consent. If either is missing, it opens again.
        return;
    }
    if (auto& show = self->Screens.ShowGdprPopupFirstPage) show();
    // Also cancels a waiting retry, so the box cannot appear over the popup by that route.
    self->HideCrossPromo();
}

// --- cross-promotion box ----------------------------------------------------------

void GameEngine::ShowCrossPromo() {
    // The popup has priority: the box is hidden, any pending retry is dropped and no new one is
    // scheduled, so a later call is needed to show the box.
    if (Screens.IsGdprPopupActive && Screens.IsGdprPopupActive()) {
        HideCrossPromo();
        return;
    }
    if (!(Services.CrossPromoHasInstance && Services.CrossPromoHasInstance())) {
        // One pending retry at a time, so repeated calls do not pile up retries.
        StopRoutine(_retryCrossPromo);
        // The retry calls this method again, so while the plug-in has no instance an attempt is
        // made every 5 seconds until one exists, the popup is active or HideCrossPromo is called.
        _retryCrossPromo = StartRoutine(RetryShowCrossPromo(5.0f));
        return;
    }
    engine::Log::Info("SHOW CROSSPROMO");
    // Placed at 2 percent across and 30 percent down, 35 by 35 percent in size, without rotation.
    if (Services.ShowCrossPromoView) Services.ShowCrossPromoView(2.0f, 30.0f, 35.0f, 35.0f, 0.0f);
}

void GameEngine::HideCrossPromo() {
    // A retry still waiting would show the box after it was meant to be gone.
    StopRoutine(_retryCrossPromo);
    // The retry is stopped before this test because a retry waits precisely when there is no
    // instance yet; returning first would leave it running.
    if (!(Services.CrossPromoHasInstance && Services.CrossPromoHasInstance())) return;
    engine::Log::Info("HIDE CROSSPROMO");
    if (Services.HideCrossPromoView) Services.HideCrossPromoView();
}

engine::Routine GameEngine::RetryShowCrossPromo(float delay) {
    co_await engine::Wait(delay);
    // The handle is cleared first because ShowCrossPromo stops whatever routine it names, which
    // would otherwise be this one while it is still running.
    _retryCrossPromo = {};
    ShowCrossPromo();
}

engine::Routine GameEngine::SendStartGameEvent() {
    // Services is read after the wait, so a callback wired within these three seconds is still
    // used.
    co_await engine::Wait(3.0);
    if (Services.LogStartGame) Services.LogStartGame();
}

// --- the rest ---------------------------------------------------------------------

bool GameEngine::IsHomeScreen() const {
    GameStatesManager* manager = _gameStateManager.Get();
    if (!manager) return false;
    // Looks at the top of the state stack only: with another state pushed over home, the answer is
    // false.
    return dynamic_cast<HomeState*>(manager->CurrentState()) != nullptr;
}

void GameEngine::UnlockAllLevels() {
    engine::Log::Info("Unlock all levels!");
    // Stores the count itself, 173, as the highest reached index.
    PrefsManager::Level::Set_MaxReachedLevelIndex(LEVELS_COUNT);
}

void GameEngine::UnlockAllPatterns() {
    engine::Log::Info("Unlock all patterns!");
    PrefsManager::ExtraColor::UnlockAll();
}

void GameEngine::ShowDailyReward() {
    if (PrefsManager::ExtraColor::AllAvailablePatternsUnlocked()) return;
    engine::DateTime today = engine::Clock::Now().Date();
    // Compares calendar dates, not hours: collected at 23:50 and checked at 00:10 gives 1 day and
    // opens the popup. A clock set back gives a negative number and is refused below. The stored
    // date is not changed here.
    int days = today.DaysSince(PrefsManager::Stats::Get_LastCollectedDailyRewardDate());
    if (days < 1) return;
    GameEngine* self = Instance();
    self->HideCrossPromo();
    if (auto& show = self->Screens.ShowDailyRewardPopup) show();
}

}  // namespace Game::Core
