/*
 * Runs one rewarded advert from request to result as a routine. Two callbacks and the waiting
 * routine share one Outcome: a callback sets it, and the routine polls `Finished` and then tidies
 * up. The master audio is muted for the length of the wait, with a guard in the routine's frame
 * covering an early end.
 */
#include "game/rewards/strip/RewardedVideoRequest.h"

#include "game/analytics/AnalyticsMilestones.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/core/Level.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "game/ui/screens/UIController.h"

namespace Game::Rewards {

namespace {
void SetMuteMaster(bool value) {
    if (auto* audio = Game::Core::GameEngine::AudioSystem()) audio->SetMuteMaster(value);
}

// Unmutes when the request's routine ends early (its owner went away mid-wait).
struct MuteGuard {
    bool Active = false;
    ~MuteGuard() {
        if (Active) SetMuteMaster(false);
    }
};

using Analytics = Game::Analytics::FacebookAnalytics;
// `log` picks which analytics event to send; nothing is sent when the engine has no analytics
// component.
void Report(void (Analytics::*log)(int, int), int placementIndex) {
    if (Analytics* analytics = Game::Core::GameEngine::FacebookAnalytics())
        (analytics->*log)(RewardedVideoRequest::CurrentLevelIndex(), placementIndex);
}
}  // namespace

int RewardedVideoRequest::CurrentLevelIndex() {
    Game::Core::GameData* data = Game::Core::GameEngine::GameData();
    return data && data->CurrentLevel ? data->CurrentLevel->Index() : -1;
}

// `outcome` must not be null and is reset here, so an old result cannot end the new wait. The
// callbacks hold their own shared references and can still write to it after the routine is gone.
engine::Routine RewardedVideoRequest::Watch(int placementIndex, std::shared_ptr<Outcome> outcome,
                                            std::function<void()> onCompleted) {
    *outcome = Outcome{};
    vantor::VantorAdsManager::ShowRewardedVideo(
        [outcome, placementIndex, onCompleted] {
            if (outcome->Finished) return;  // exactly one callback counts
            outcome->Finished = true;
            outcome->Completed = true;
            // Runs before the completion is reported and while the audio is still muted.
            if (onCompleted) onCompleted();
            Report(&Analytics::LogCompleteRewardedVideo, placementIndex);
        },
        [outcome, placementIndex] {
            if (outcome->Finished) return;
            outcome->Finished = true;
            Report(&Analytics::LogFailRewardedVideo, placementIndex);
        });
    MuteGuard guard;
    SetMuteMaster(true);
    guard.Active = true;
    Report(&Analytics::LogRewardedVideo, placementIndex);

    // This routine's frame keeps the outcome alive for the predicate's plain pointer.
    const Outcome* watched = outcome.get();
    co_await engine::Until([watched] { return watched->Finished; });

    // Reached after a failed advert as well as a completed one; `Completed` is what tells the
    // caller them apart.
    Game::Analytics::AnalyticsMilestones::CheckRewardedVideoEvent(Game::Core::GameEngine::AdjustAnalytics());
    if (auto* ui = Game::Core::GameEngine::UIController()) ui->BlockUIInput(1.0f);
    // Disarms the guard so that the normal end unmutes once, on the next line.
    guard.Active = false;
    SetMuteMaster(false);
}

}  // namespace Game::Rewards
