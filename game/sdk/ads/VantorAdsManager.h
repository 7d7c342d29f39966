#pragma once
// The game's front for ads: picks the network of each attempt through the selection,
// retries up to ten times, reports results back, spaces interstitials per show location
// and falls back to AdsManager alone while there is no configuration.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "game/sdk/ads/AdsManager.h"

namespace vantor {

class VantorAdsManager {
public:
    using AdCallback = Ads::AdCallback;
    static constexpr int MAX_ATTEMPTS = 10;

    static void SetIdForAd(const std::string& id, std::type_index type);
    template <typename T>
    static void SetIdForAd(const std::string& id) {
        SetIdForAd(id, std::type_index(typeid(T)));
    }

    static void Initialize();
    static bool Initialized() { return _initialized; }

    static bool ShowInterstitial(const AdCallback& onCompleted, const AdCallback& onFailed,
                                 const std::string& location);
    static bool HasInterstitial(const std::string& location);
    static bool CanShowInterstitial(const std::string& location);
    static void ResetInterstitialTimer(const std::string& location);
    static bool ShowRewardedVideo(const AdCallback& onCompleted, const AdCallback& onFailed);
    static bool HasRewardedVideo();
    static bool ShowBanner();
    static void HideBanner();

    static float GetInterstitialDelay(const std::string& location);
    static float CalculateNextInterstitialTimeForLocation(const std::string& location);
    static std::shared_ptr<Ads::IHasInterstitial> GetInterstitialNetworkByName(const std::string& name);
    static std::shared_ptr<Ads::IHasRewardedVideo> GetRewardedNetworkByName(const std::string& name);

    static inline std::map<std::string, std::type_index> IdMap;
    static inline std::map<std::string, float> NextInterstitialsTimesMap;

    static void Reset();

private:
    static bool ShowDefaultInterstitial(const AdCallback& onCompleted, const AdCallback& onFailed,
                                        const std::string& location);
    static void LogNotReady(const std::string& location);
    static inline bool _initialized = false;
    static inline Ads::AdsManagerCachedComponentsBundle _cachedComponents;
};

}  // namespace vantor
