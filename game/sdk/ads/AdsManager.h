#pragma once
// Owns the ad network adapters and shows an ad through any of them.
#include <functional>
#include <memory>
#include <vector>

#include "game/sdk/ads/IAdsNetwork.h"

namespace vantor::Ads {

struct AdsManagerCachedComponentsBundle {
    std::shared_ptr<std::vector<std::shared_ptr<IAdsNetwork>>> AdsNetworks;
    std::shared_ptr<std::vector<std::shared_ptr<IHasInterstitial>>> InterstitialsNetworks;
    std::shared_ptr<std::vector<std::shared_ptr<IHasRewardedVideo>>> RewardedVideos;
};

class AdsManager {
public:
    using AdapterFactory = std::function<std::shared_ptr<IAdsNetwork>()>;
    // The adapter classes, in order; one instance of each is made at initialisation.
    static std::vector<AdapterFactory>& AdapterRegistry();

    static void Initialize();
    static bool Initialized() { return _initialized; }
    static AdsManagerCachedComponentsBundle GetCachedComponentsBundle();
    static bool ShowInterstitial(const AdCallback& onCompleted, const AdCallback& onFailed);
    static bool HasInterstitial();
    static bool ShowRewardedVideo(const AdCallback& onComplete, const AdCallback& onFailed);
    static bool HasRewardedVideo();
    static bool ShowBanner();
    static void HideBanner();

    // Back to the state of a fresh process (tests); the registry is restored too.
    static void Reset();

private:
    static inline bool _initialized = false;
    static inline auto _adsNetworks = std::make_shared<std::vector<std::shared_ptr<IAdsNetwork>>>();
    static inline auto _interstitialNetworks = std::make_shared<std::vector<std::shared_ptr<IHasInterstitial>>>();
    static inline auto _rewardingNetworks = std::make_shared<std::vector<std::shared_ptr<IHasRewardedVideo>>>();
    static inline auto _networksWithBanner = std::make_shared<std::vector<std::shared_ptr<IHasBanner>>>();
};

}  // namespace vantor::Ads
