/*
 * Turns analytics calls into named records with text parameters and passes them to the hook
 * recorder. The FacebookAnalytics methods go through Hook, which files them under one source name,
 * while AppsFlyerAnalytics bypasses it and writes only to the log.
 */
#include "game/analytics/FacebookAnalytics.h"

#include "engine/core/Log.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/AnalyticsHooks.h"

namespace Game::Analytics {

namespace {
// The default empty map lets events without parameters, such as LogStartGame, pass just a name.
void Hook(const std::string& name, const std::map<std::string, std::string>& parameters = {}) {
    AnalyticsHooks::LogEvent("FacebookAnalytics", name, parameters);
}
}  // namespace

void FacebookAnalytics::LogCompleteRewardedVideo(int levelIndex, int rewardedVideoIndex) {
    // CheckRewardedVideoEvent reads this same stored count, so this call must come before that
    // check for the video just watched to be included.
    PrefsManager::Stats::Increment_WatchedRewardedVideoCount();
    Hook("LogCompleteRewardedVideo",
         {{"level", std::to_string(levelIndex)}, {"placement", std::to_string(rewardedVideoIndex)}});
}
void FacebookAnalytics::LogRewardedVideo(int levelIndex, int rewardedVideoIndex) {
    Hook("LogRewardedVideo",
         {{"level", std::to_string(levelIndex)}, {"placement", std::to_string(rewardedVideoIndex)}});
}
void FacebookAnalytics::LogFailRewardedVideo(int levelIndex, int rewardedVideoIndex) {
    Hook("LogFailRewardedVideo",
         {{"level", std::to_string(levelIndex)}, {"placement", std::to_string(rewardedVideoIndex)}});
}
void FacebookAnalytics::LogStartGame() { Hook("LogStartGame"); }
void FacebookAnalytics::LogStartLevel(int levelIndex) {
    Hook("LogStartLevel", {{"level", std::to_string(levelIndex)}});
}
void FacebookAnalytics::LogCompleteLevel(int levelIndex) {
    Hook("LogCompleteLevel", {{"level", std::to_string(levelIndex)}});
}
void FacebookAnalytics::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    // The caller's name is recorded as given, with no prefix, so it can coincide with one of the
    // fixed names above.
    Hook(eventName, parameters);
}

void AppsFlyerAnalytics::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    engine::Log::Info("ApsFlyer logEvent name : " + eventName);
    std::map<std::string, std::string> copy(parameters.begin(), parameters.end());
    (void)copy;  // kept for the day a service is behind it; nothing is sent
}

}  // namespace Game::Analytics
