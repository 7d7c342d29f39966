#pragma once
// The three milestone checks (retention days, rewarded videos watched, levels reached).
// Each milestone is sent at most once per installation, remembered by a flag in the
// preferences, and only while the player allows analytics. The game's spine forwards
// its own checks here with its attribution wrapper.
namespace Game::Analytics {

class AdjustAnalytics;

class AnalyticsMilestones {
public:
    // Without a wrapper nothing is sent and no flag is set, so the milestone stays open.
    static void CheckRetentionEvent(AdjustAnalytics* adjust);
    static void CheckRewardedVideoEvent(AdjustAnalytics* adjust);
    static void CheckLevelAchievedEvent(AdjustAnalytics* adjust, int levelIndex);
};

}  // namespace Game::Analytics
