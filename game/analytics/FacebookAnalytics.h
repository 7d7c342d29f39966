#pragma once
// Hooks of the analytics SDK. Only the completed rewarded video has an effect: it is the
// one place the watched-video count grows. The other hooks go to the in-memory hook
// recorder and nowhere else.
#include <map>
#include <string>

#include "engine/core/Behaviour.h"

namespace Game::Analytics {

class FacebookAnalytics : public engine::Behaviour {
public:
    void LogCompleteRewardedVideo(int levelIndex, int rewardedVideoIndex);
    void LogRewardedVideo(int levelIndex, int rewardedVideoIndex);
    void LogFailRewardedVideo(int levelIndex, int rewardedVideoIndex);
    void LogStartGame();
    void LogStartLevel(int levelIndex);
    void LogCompleteLevel(int levelIndex);
    void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters = {});
};

class AppsFlyerAnalytics : public engine::Behaviour {
public:
    void Initialize() {}
    // Logs the name and sends nothing.
    void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters = {});
};

class AnalyticsManager : public engine::Behaviour {
public:
    engine::Ref<FacebookAnalytics> _facebook;
};

}  // namespace Game::Analytics
