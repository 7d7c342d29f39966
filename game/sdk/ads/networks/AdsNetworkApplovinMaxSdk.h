#pragma once
// The one ad network adapter: serves interstitials, rewarded videos and the banner
// through the ad mediation SDK, turns its notifications into the show callbacks, and
// keeps one ad of each full-screen kind loaded.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Runtime;
}

#include "game/sdk/ads/IAdsNetwork.h"

namespace vantor::Ads::Networks::ApplovinMaxSdk {

enum class AdsUnits : int32_t { Interstitial = 0, Rewarded = 1, Banner = 2 };

class AdsNetworkApplovinMaxSdk : public IAdsNetwork,
                                 public IHasInterstitial,
                                 public IHasRewardedVideo,
                                 public IHasBanner {
public:
    AdsNetworkApplovinMaxSdk();
    ~AdsNetworkApplovinMaxSdk() override;

    // Set by the game before the services SDK starts.
    static void SetIdForAdUnit(AdsUnits unit, const std::string& id);
    static void OverrideSdkKey(const std::string& sdkKey) { _sdkKey = sdkKey; }
    static inline std::function<void()> OnFinishedSdkInitialization = [] {};
    static const std::string& InterstitialAdUnitIdentifier() { return _interstitialAdUnitIdentifier; }
    static const std::string& RewardedAdUnitIdentifier() { return _rewardedAdUnitIdentifier; }
    static const std::string& BannerAdUnitIdentifier() { return _bannerAdUnitIdentifier; }
    // Back to the values before configuration (tests).
    static void ResetSettings();

    void Initialize() override;
    std::string QualifiedClassName() const override {
        return "vantor.Ads.Networks.ApplovinMaxSdk.AdsNetworkApplovinMaxSdk";
    }
    bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) override;
    void PreloadInterstitial() override;
    bool HasInterstitial() override;
    bool ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) override;
    void PreloadRewardedVideos() override;
    bool HasRewardedVideo() override;
    void ShowBanner() override;
    void HideBanner() override;

private:
    void OnSdkInitialized();
    template <typename F>
    auto Guarded(F f);

    static inline std::string _sdkKey;
    static inline std::string _interstitialAdUnitIdentifier = "_interstitial_unit_";
    static inline std::string _rewardedAdUnitIdentifier = "_rewarded_unit_";
    static inline std::string _bannerAdUnitIdentifier = "_banner_unit_";

    // A rewarded ad closed without its reward fails only after this grace: mediation
    // SDKs may deliver the reward just after the hidden notification.
    static constexpr double REWARD_GRACE_SECONDS = 0.5;

    void StartRewardGrace();
    void EndRewardGrace(bool rewarded);

    AdCallback _onCompleted;
    AdCallback _onFailed;
    int _graceSystem = 0;
    engine::Runtime* _graceRuntime = nullptr;
    double _graceEndsAt = 0;
    // Notification handlers hold this weakly, so a dropped adapter is never called.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vantor::Ads::Networks::ApplovinMaxSdk
