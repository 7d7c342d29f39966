/*
 * Carries the player from a finished picture to the next level. Enter saves the result and
 * unlocks, then starts ShowUIAnimation, which brings the screen in and hands over to
 * SuccessAnimation for the bar; the bar's callback or a gift button then reaches LeadOn, which
 * shows the next-level button. ChoosePattern leaves its pick in two fields and GrantChosenPattern
 * saves whatever they hold, so a pick has to come before a grant. The stored fill runs from 0 to
 * 100 while the bar takes 0 to 1. Handlers that start a routine stop the running ones first, so
 * two sequences do not drive the screen together.
 */
#include "game/core/states/SuccessState.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/analytics/AnalyticsMilestones.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"
#include "game/core/GameStatesManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/gameplay/snapshot/SnapForShare.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "game/rewards/strip/RewardedVideoRequest.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/SuccessViewController.h"
#include "game/ui/screens/UIController.h"

namespace Game::Core {

namespace {
using Prefs = PrefsManager;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void SetMuteMaster(bool value) {
    if (auto* audio = GameEngine::AudioSystem()) audio->SetMuteMaster(value);
}

// These lookups pass a null along: no view gives no bar, and no bar gives no gift, so callers test
// just the final pointer.
Game::Rewards::LevelProgressBar* Bar(Game::UI::SuccessViewController* view) {
    return view ? view->LevelProgressBar() : nullptr;
}
Game::Rewards::Gift* GiftOf(Game::UI::SuccessViewController* view) {
    auto* bar = Bar(view);
    return bar ? bar->GetGift() : nullptr;
}
Game::Rewards::MultipleFillBarButton* FillButton(Game::UI::SuccessViewController* view) {
    return view ? view->MultipleFillBarButton() : nullptr;
}
// With no interface or master canvas the answer is false, so the wait in ShowUIAnimation goes on
// instead of hanging.
bool IsLevelSelectShowing() {
    auto* ui = GameEngine::UIController();
    if (!ui || !ui->MasterCanvas()) return false;
    for (auto* canvas : ui->MasterCanvas()->FindVisibleCanvases())
        if (canvas->CanvasName() == "LevelSelect") return true;
    return false;
}
}  // namespace

// Prefers the assigned reference, then the remembered one, then a search that keeps the first
// match. The result may be null, and callers have to check it.
Game::UI::SuccessViewController* SuccessState::View() const {
    if (_viewController) return _viewController.Get();
    if (_foundView) return _foundView.Get();
    auto* ui = GameEngine::UIController();
    if (!ui || !ui->MasterCanvas()) return nullptr;
    for (auto* canvas :
         ui->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::SuccessViewController>(true)) {
        _foundView = canvas;
        return canvas;
    }
    return nullptr;
}

// Gives 0 when no level is set, which is also the first level's index, so the caller cannot tell
// the two apart.
int SuccessState::LevelIndex() const {
    GameData* data = GameEngine::GameData();
    return data && data->CurrentLevel ? data->CurrentLevel->Index() : 0;
}

// Without a current level it returns before anything is saved or started, leaving the screen as it
// was.
void SuccessState::Enter(IGameState*) {
    GameData* data = GameEngine::GameData();
    if (!data || !data->CurrentLevel) {
        engine::Log::Error("Entered SuccessState but level is null!");
        return;
    }
    const int i = data->CurrentLevel->Index();
    _rateAppConsidered = false;
    Vibrate();
    if (auto* analytics = GameEngine::FacebookAnalytics()) analytics->LogCompleteLevel(i);
    Game::Analytics::AnalyticsMilestones::CheckLevelAchievedEvent(GameEngine::AdjustAnalytics(), i);

    Prefs::Level::Set_LastFinishedLevelIndex(i);
    if (Prefs::Level::Get_LastFinishedLevelIndex() == 0) Prefs::Level::Set_FinishedFirstLevel(true);

    // The second level gives the first pattern away, once, to a player who never won one.
    if (i == 1 && Prefs::Level::Get_MaxReachedLevelIndex() <= 2 &&
        Prefs::ExtraColor::Get_ExtraColorPatternsUnlockedCount() == 0) {
        _extraColorPatternTypeToUnlock = data->NextLevelFirstStageExtraColorType;
        _extraColorPatternIndexToUnlock = 0;
        GrantChosenPattern();
    }
    // Has to follow the gift check above. On a first finish of index 1 the reached value is 2,
    // which passes the check; unlocking raises it to 3, and the gift would be refused.
    UnlockNextLevel();
    StopAllRoutines();
    StartRoutine(ShowUIAnimation());
}

void SuccessState::Exit(IGameState*) {
    // Left for home or another level before the screen came in: nothing of this success
    // may show over what follows.
    StopAllRoutines();
    if (_snapForShare) _snapForShare->Clear();
}

void SuccessState::Vibrate() {
    auto* audio = GameEngine::AudioSystem();
    if (audio && audio->VibrationEnable()) Haptics::Success();
}

// The reached value counts levels while the index starts at 0. With 5 reached, finishing index 4
// raises it to 6, but replaying index 2 gives 3 < 5 and returns. For the last level i + 2 exceeds
// LEVELS_COUNT, so the value cannot grow past the number of levels.
void SuccessState::UnlockNextLevel() {
    const int i = LevelIndex();
    const int reached = Prefs::Level::Get_MaxReachedLevelIndex();
    if (i + 1 < reached) return;  // a replayed earlier level unlocks nothing
    if (i + 2 <= GameEngine::LEVELS_COUNT) Prefs::Level::Set_MaxReachedLevelIndex(reached + 1);
}

// Saves the pair held in the two fields, which Enter or ChoosePattern must have set, and notes it
// in the game data as the latest unlock.
void SuccessState::GrantChosenPattern() {
    Prefs::ExtraColor::Set_ExtraColorPatternStatus(_extraColorPatternTypeToUnlock, _extraColorPatternIndexToUnlock,
                                                   ExtraColorPatternStatus::Unlocked);
    if (GameData* data = GameEngine::GameData())
        data->LastUnlockedPattern = {_extraColorPatternTypeToUnlock, _extraColorPatternIndexToUnlock};
}

// Takes the colour the next level opens with, unless that is no real colour or has all its
// patterns already; then a random locked colour replaces it. The fields are set even when the
// returned image is null, as happens without a manager or a real colour.
std::shared_ptr<engine::render::Sprite> SuccessState::ChoosePattern() {
    using Game::Rewards::ExtraColorManager;
    GameData* data = GameEngine::GameData();
    ExtraColorType type = data ? data->NextLevelFirstStageExtraColorType : ExtraColorType::Null;
    if (!IsRealExtraColor(type) ||
        Prefs::ExtraColor::Get_ExtraColorStatus(type) == ExtraColorStatus::AllPatternsUnlocked)
        type = ExtraColorManager::GetRandomExtraColorType_Locked();
    const int index = ExtraColorManager::GetIndexOfRandomPattern_Locked(type);
    _extraColorPatternTypeToUnlock = type;
    _extraColorPatternIndexToUnlock = index;
    ExtraColorManager* manager = GameEngine::ExtraColorManager();
    return manager && IsRealExtraColor(type) ? manager->GetSprayPattern(type, index) : nullptr;
}

// Reads the old fill before overwriting it, since the bar animates from old to new. With 30 stored
// and 10 progress it runs from 0.3 to 0.4 and saves 40; with 95 it is clamped to 1, saves 0 and
// drops the surplus 5.
engine::Routine SuccessState::ShowUIAnimation() {
    const float progress = GameEngine::Instance()->Progress;
    const float stored = Prefs::LevelProgressBar::Get_Fill();
    const float startFill = Clamp01(stored / 100.0f);
    const float targetFill = Clamp01((stored + progress) / 100.0f);
    // Stored before any animation, so quitting mid-animation keeps the new fill.
    Prefs::LevelProgressBar::Set_Fill(targetFill >= 1.0f ? 0.0f : targetFill * 100.0f);

    auto* view = View();
    // The double fill is offered only when this level's own progress leaves room in the bar.
    if (auto* button = FillButton(view)) button->SetInteractable(targetFill < 1.0f);
    if (auto* bar = Bar(view)) bar->ForceValue(startFill);
    if (auto* gift = GiftOf(view)) gift->Prepare();

    co_await engine::Wait(SHOW_SCREEN_DELAY);
    // The player may have opened the level select from the still-showing gameplay
    // screen; the success screen comes in once it is closed again.
    co_await engine::Until([] { return !IsLevelSelectShowing(); });

    if (auto& show = GameEngine::Instance()->Screens.Show)
        show("Success");
    else if (auto* ui = GameEngine::UIController())
        ui->Show("Success");
    // A view that could not be found at the start gets a second lookup now that the screen has
    // been asked for.
    if (!view) view = View();
    if (view) {
        view->UpdateLevelText(Prefs::Level::Get_LastFinishedLevelIndex());
        view->HideNextLevelButton();
    }
    // Held in a named local so that the inner routine lives in this frame for the whole wait.
    engine::Routine animation = SuccessAnimation(startFill, targetFill);
    co_await animation;
}

engine::Routine SuccessState::SuccessAnimation(float startFill, float targetFill) {
    auto* view = View();
    // With no pattern left to win there is no gift to lead up to: the bar stands full and the
    // next-level button appears at once, without going through LeadOn.
    if (Prefs::ExtraColor::AllAvailablePatternsUnlocked()) {
        if (view) view->ShowNextLevelButton();
        if (auto* bar = Bar(view)) bar->ForceValue(1.0f);
        if (auto* gift = GiftOf(view)) gift->SetBackgroundActive(false);
        if (auto* button = FillButton(view)) button->SetInteractable(false);
        co_return;
    }
    std::shared_ptr<engine::render::Sprite> image;
    // Picked before the bar starts, so the image revealed and the pattern granted later come from
    // the same choice. Below a full bar the image stays null.
    if (targetFill >= 1.0f) image = ChoosePattern();
    if (auto* bar = Bar(view)) bar->ForceValue(startFill);
    if (auto* gift = GiftOf(view)) gift->Prepare();

    co_await engine::Wait(BAR_DELAY);

    if (auto* bar = Bar(view)) {
        bar->Show(startFill, targetFill, image, [this] { LeadOn(); });
    }
}

// The first prompt comes at index 1 and clears the flag; after that indexes 9, 19, 29 and so on
// ask again, as (9 + 1) % 10 is 0. While the flag is still set, those later indexes ask nothing.
void SuccessState::ShowRateApp() {
    const int i = LevelIndex();
    if (Prefs::AppRate::Get_FirstShow() && i == 1) {
        ShowRateDialogue();
        Prefs::AppRate::Set_FirstShow(false);
    } else if (!Prefs::AppRate::Get_FirstShow() && (i + 1) % 10 == 0) {
        ShowRateDialogue();
    }
}

void SuccessState::ShowRateDialogue() {
    auto* ui = GameEngine::UIController();
    if (!ui || !ui->PopupsCanvas() || !ui->PopupsCanvas()->Show("RateApp"))
        engine::Log::Warning("Couldn't show the RateApp popup");
}

void SuccessState::HandleNextLevelButton() {
    GameData* data = GameEngine::GameData();
    LevelsManager* levels = GameEngine::LevelsManager();
    if (!data || !levels) return;
    // Counts from the saved last finished level and wraps, so the last index leads back to 0.
    const int next = (Prefs::Level::Get_LastFinishedLevelIndex() + 1) % GameEngine::LEVELS_COUNT;
    // Must be set before the routine starts, because TryGoNextLevel compares this level's index
    // with the advert threshold.
    data->CurrentLevel = levels->GetPlayableLevel(next);
    StopAllRoutines();
    StartRoutine(TryGoNextLevel());
}

engine::Routine SuccessState::TryGoNextLevel() {
    // Shared with the advert callbacks, so the flag stays valid for them even if this routine is
    // stopped before they run.
    auto adFinished = std::make_shared<bool>(false);
    GameData* data = GameEngine::GameData();
    const int next = data && data->CurrentLevel ? data->CurrentLevel->Index() : 0;
    bool muted = false;
    // With a threshold of 3, index 2 goes straight on and index 3 asks for an advert. The default
    // of 0 holds no level back.
    if (next < vantor::Vantor::GetMetadataValue<int>(MIN_LEVEL_TO_SHOW_AD, 0)) {
        *adFinished = true;
    } else {
        auto done = [adFinished] { *adFinished = true; };
        // The same callback serves both outcomes, so an advert that fails to show also ends the
        // wait below.
        vantor::VantorAdsManager::ShowInterstitial(done, done, INTERSTITIAL_LOCATION);
        SetMuteMaster(true);
        muted = true;
    }
    const bool* finished = adFinished.get();  // adFinished, in this frame, outlives the wait
    co_await engine::Until([finished] { return *finished; });
    if (auto* ui = GameEngine::UIController()) ui->BlockUIInput(INPUT_BLOCK_AFTER_AD);
    // Undoes only the mute set here; the path without an advert leaves the master mute alone.
    if (muted) SetMuteMaster(false);
    co_await engine::Wait(AFTER_AD_DELAY);
    if (GameStatesManager* manager = Manager()) manager->SwitchState("GameplayState");
}

void SuccessState::HandleMultipleFillBar() {
    StopAllRoutines();
    StartRoutine(TryMultipleFill());
}

// Adds twice the level's progress on top of the share ShowUIAnimation has already stored. With 40
// stored and 10 progress the bar goes from 0.4 to 0.6; with 90 the sum of 110 is clamped to 100, a
// pattern is chosen and 0 is stored. All of this is saved before the wait, so stopping the routine
// there loses no progress.
engine::Routine SuccessState::TryMultipleFill() {
    auto outcome = std::make_shared<Game::Rewards::RewardedVideoRequest::Outcome>();
    std::function<void()> onCompleted = [] { vantor::VantorAdsManager::ResetInterstitialTimer(INTERSTITIAL_LOCATION); };
    engine::Routine watch = Game::Rewards::RewardedVideoRequest::Watch(
        GameEngineConstants::MultipleProgressFill_EventIndex, outcome, onCompleted);
    co_await watch;
    auto* view = View();
    // The offer is used up whatever the outcome.
    if (auto* button = FillButton(view)) button->SetInteractable(false);
    if (!outcome->Completed) co_return;

    const float progress = GameEngine::Instance()->Progress;
    const float stored = Prefs::LevelProgressBar::Get_Fill();
    const float startFill = Clamp01(stored / 100.0f);
    Prefs::LevelProgressBar::Set_Fill(std::clamp(stored + 2.0f * progress, 0.0f, 100.0f));
    const float targetFill = Clamp01(Prefs::LevelProgressBar::Get_Fill() / 100.0f);
    std::shared_ptr<engine::render::Sprite> image;
    if (targetFill >= 1.0f) {
        image = ChoosePattern();
        Prefs::LevelProgressBar::Set_Fill(0.0f);
    } else {
        Prefs::LevelProgressBar::Set_Fill(targetFill * 100.0f);
    }
    co_await engine::Wait(AFTER_AD_DELAY);
    if (auto* bar = Bar(view)) bar->Show(startFill, targetFill, targetFill >= 1.0f ? image : nullptr, nullptr);
}

void SuccessState::HandleGetItButton() {
    StopAllRoutines();
    StartRoutine(TryGetIt());
}

engine::Routine SuccessState::TryGetIt() {
    auto showNext = [this] { LeadOn(); };
    // The first gift costs nothing; the saved count then sends later ones through the rewarded
    // video.
    if (Prefs::Stats::Get_FreeGiftCount() == 0) {
        Prefs::Stats::Set_FreeGiftCount(1);
        GrantChosenPattern();
        if (auto* gift = GiftOf(View())) gift->OnGetItButton(showNext);
        co_return;
    }
    auto outcome = std::make_shared<Game::Rewards::RewardedVideoRequest::Outcome>();
    engine::Routine watch = Game::Rewards::RewardedVideoRequest::Watch(GameEngineConstants::GetSkinFromGift_EventIndex,
                                                                       outcome);
    co_await watch;
    if (!outcome->Completed) co_return;  // the gift stays on screen with its buttons
    // Granted before the gift's own animation, so the unlock does not depend on that finishing.
    GrantChosenPattern();
    if (auto* gift = GiftOf(View())) gift->OnGetItButton(showNext);
}

// Grants nothing: the chosen pattern stays locked and the bar's fill has already been reset, so
// the next gift needs a full bar again.
void SuccessState::HandleNoThanksButton() {
    if (auto* gift = GiftOf(View())) gift->OnNoThanksButton();
    LeadOn();
}

// What follows the gift bar, by its own end or through the gift's buttons when the bar
// filled up: the rating prompt where it is due, and the next-level button. With the
// default 10 points a level the bar fills on levels 10, 20, 30..., exactly where the
// prompt is due, so skipping it on the gift's path would never show it there.
void SuccessState::LeadOn() {
    if (!_rateAppConsidered) ShowRateApp();
    _rateAppConsidered = true;
    if (auto* v = View()) v->ShowNextLevelButton();
}

void SuccessState::HandleLevelSelectButton() {
    auto* ui = GameEngine::UIController();
    if (!ui) return;
    // Hiding comes first, as doing it after Show would take the level select away too.
    ui->HideCanvases();
    ui->HidePopups();
    ui->Show("LevelSelect");
}

void SuccessState::HandleShareButton() {
    StopAllRoutines();
    if (_snapForShare) StartRoutine(_snapForShare->SnapTexture());
}

}  // namespace Game::Core
