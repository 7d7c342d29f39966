/*
 * Runs the daily gift from the button press to the prize. The get button starts a routine that
 * requests a rewarded advert, mutes the master audio and waits until one of the two advert
 * callbacks reports back. A completed advert stores today's date, draws a locked colour and
 * pattern, saves the unlock and hands the spray-can image to the gift animation. The callbacks
 * tell the routine the result through a shared flags object, while _requestOutstanding decides
 * whether there is still a mute to undo, be it at the end of the wait or when the popup is
 * disabled.
 */
#include "game/rewards/daily/DailyRewardPopup.h"

#include <memory>
#include <vector>

#include "game/analytics/AnalyticsMilestones.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/core/GameEngineConstants.h"
#include "game/core/Level.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/extracolor/ExtraColorManager.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "game/ui/screens/UIController.h"

namespace Game::Rewards {

using Game::Core::GameEngine;

namespace {
// Pads below ten, so 7 gives "07" and 12 stays "12". Negative values are not handled; NextText
// returns before calling it when no time is left.
std::string TwoDigits(int64_t v) { return (v <= 9 ? "0" : "") + std::to_string(v); }

// Falls back to 0 without game data or a current level, so the advert events still carry a number.
int CurrentLevelIndex() {
    Game::Core::GameData* data = GameEngine::GameData();
    return data && data->CurrentLevel ? data->CurrentLevel->Index() : 0;
}

void MuteMaster(bool value) {
    if (auto* audio = GameEngine::AudioSystem()) audio->SetMuteMaster(value);
}
}  // namespace

std::string DailyRewardPopup::NextText(const engine::DateTime& now) {
    const int64_t remainingMs = now.Date().AddDays(1).TotalMilliseconds() - now.TotalMilliseconds();
    if (remainingMs <= 0) return "NEXT READY";
    // Whole seconds, rounded down. At 21:58:30 there are 7290 s left: 7290 / 3600 = 2, 7290 / 60 %
    // 60 = 1 and 7290 % 60 = 30, shown as "NEXT 02:01:30".
    const int64_t seconds = remainingMs / 1000;
    return "NEXT " + TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

void DailyRewardPopup::UpdateNextText() {
    if (auto* text = _nextText.Get()) text->SetText(NextText(engine::Clock::Now()));
}

void DailyRewardPopup::EndRequest() {
    // Both the routine and OnDisable end up here; the flag lets the first call unmute and turns a
    // later one into a no-op.
    if (!_requestOutstanding) return;
    _requestOutstanding = false;
    MuteMaster(false);
}

void DailyRewardPopup::OnDisable() {
    // A popup closed while its advert is out must not leave the game silent.
    EndRequest();
}

void DailyRewardPopup::HandleGetButton() {
    // A second press drops the routine still waiting. The new one makes its own flags, so a late
    // callback of the earlier request writes to flags that are no longer read.
    StopAllRoutines();
    StartRoutine(TryGetIt());
}

void DailyRewardPopup::HandleSkipItButton() {
    if (auto* gift = _dailyGift.Get()) gift->GetGameObject()->SetActive(false);
    if (auto* ui = Game::UI::UIController::Current()) ui->HidePopups();
    GameEngine::Instance()->ShowCrossPromo();
}

engine::Routine DailyRewardPopup::TryGetIt() {
    constexpr int PLACEMENT = Game::Core::GameEngineConstants::GetDailyReward_EventIndex;
    // The flags live with the popup (the callbacks hold them too and may outlive this
    // routine); only the popup's copy is read across the wait.
    _request = std::make_shared<RequestFlags>();
    {
        std::shared_ptr<RequestFlags> flags = _request;
        // Taken before the advert, so the request, completion and failure events report the same
        // level.
        const int level = CurrentLevelIndex();
        _requestOutstanding = true;
        vantor::VantorAdsManager::ShowRewardedVideo(
            [flags, level] {
                // Finished ends the wait and Completed earns the prize; the failure callback sets
                // Finished alone.
                flags->Finished = flags->Completed = true;
                if (auto* fb = GameEngine::FacebookAnalytics()) fb->LogCompleteRewardedVideo(level, PLACEMENT);
            },
            [flags, level] {
                flags->Finished = true;
                if (auto* fb = GameEngine::FacebookAnalytics()) fb->LogFailRewardedVideo(level, PLACEMENT);
            });
        // A callback may already have run inside the request; muting still brackets the wait.
        MuteMaster(true);
        if (auto* fb = GameEngine::FacebookAnalytics()) fb->LogRewardedVideo(level, PLACEMENT);
    }
    // If a callback already ran inside the request, the condition holds from the start and the
    // result is not lost.
    co_await engine::Until([this] { return _request->Finished; });
    EndRequest();
    Game::Analytics::AnalyticsMilestones::CheckRewardedVideoEvent(GameEngine::AdjustAnalytics());
    if (auto* ui = Game::UI::UIController::Current()) ui->BlockUIInput(1.0f);
    // The sound is back and the milestone checked for either outcome; from here on only a
    // completed advert changes the saved progress.
    if (!_request->Completed) co_return;

    const engine::DateTime today = engine::Clock::Now();
    PrefsManager::Stats::Set_LastCollectedDailyRewardDate(today.Day(), today.Month(), today.Year());
    // Offered only while a gift pattern is locked, so the colour is never Null here.
    const ExtraColorType color = ExtraColorManager::GetRandomExtraColorType_Locked();
    const int index = ExtraColorManager::GetIndexOfRandomPattern_Locked(color);
    std::shared_ptr<engine::render::Sprite> image;
    if (ExtraColorManager* manager = GameEngine::ExtraColorManager()) image = manager->GetSprayPattern(color, index);
    // Must follow the draw above, which looks for patterns still locked. The unlock is saved even
    // if the image is null or the gift reference is unset, so the prize does not depend on the
    // animation.
    PrefsManager::ExtraColor::Set_ExtraColorPatternStatus(color, index, ExtraColorPatternStatus::Unlocked);
    if (DailyGift* gift = _dailyGift.Get()) {
        gift->GetGameObject()->SetActive(true);
        gift->SetSprayPattern(image);
        gift->Show();
    }
}

}  // namespace Game::Rewards
