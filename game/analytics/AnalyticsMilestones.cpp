/*
 * Decides whether a milestone has just been reached and logs it through the wrapper it is given.
 * The three checks share one order: consent and wrapper, then the milestone value, then its fired
 * flag, which is set before the event is logged.
 */
#include "game/analytics/AnalyticsMilestones.h"

#include "engine/core/Clock.h"
#include "game/analytics/AdjustAnalytics.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Analytics {

void AnalyticsMilestones::CheckRetentionEvent(AdjustAnalytics* adjust) {
    if (!PrefsManager::GDPR::Get_AnalyticsAccept() || !adjust) return;
    const int days = engine::Clock::Now().DaysSince(PrefsManager::FirstBoot::Get_FirstBootDate());
    for (int day : {1, 3, 7, 14}) {
        // Days must match exactly: a player who skips day 3 and returns on day 5 logs nothing
        // until a check runs on day 7.
        if (day != days || PrefsManager::Stats::Get_FiredRetentionEvent(day)) continue;
        PrefsManager::Stats::Set_FiredRetentionEvent(day);
        adjust->LogCustomEvent("day_" + std::to_string(day) + "_retained", AnalyticsParameters{});
        return;
    }
}

void AnalyticsMilestones::CheckRewardedVideoEvent(AdjustAnalytics* adjust) {
    if (!PrefsManager::GDPR::Get_AnalyticsAccept() || !adjust) return;
    const int count = PrefsManager::Stats::Get_WatchedRewardedVideoCount();
    // Also an exact match, so the check has to run while the count stands at 3, 5 or 10.
    if (count != 10 && count != 5 && count != 3) return;
    if (PrefsManager::Stats::Get_FiredRewardedEvent(count)) return;
    PrefsManager::Stats::Set_FiredRewardedEvent(count);
    adjust->LogCustomEvent("watch.rewarded." + std::to_string(count) + "times", AnalyticsParameters{});
}

void AnalyticsMilestones::CheckLevelAchievedEvent(AdjustAnalytics* adjust, int levelIndex) {
    if (!PrefsManager::GDPR::Get_AnalyticsAccept() || !adjust) return;
    if (levelIndex != 4 && levelIndex != 9 && levelIndex != 19 && levelIndex != 39 && levelIndex != 59) return;
    // Indices count from zero: index 4 is flagged and logged as level 5.
    const int number = levelIndex + 1;
    if (PrefsManager::Stats::Get_FiredLevelAchievedEvent(number)) return;
    PrefsManager::Stats::Set_FiredLevelAchievedEvent(number);
    adjust->LogCustomEvent("level_achieved_" + std::to_string(number), AnalyticsParameters{});
}

}  // namespace Game::Analytics
