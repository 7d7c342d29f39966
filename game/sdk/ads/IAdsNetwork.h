#pragma once
// The adapter contract. A show returns true when an ad has started and later calls
// exactly one of its callbacks; it returns false, calling neither, when it cannot show.
#include <functional>
#include <string>

namespace vantor::Ads {

using AdCallback = std::function<void()>;

class IAdsNetwork {
public:
    virtual ~IAdsNetwork() = default;
    virtual void Initialize() = 0;
    // Namespaces and class joined by dots, as the configuration may name the adapter.
    virtual std::string QualifiedClassName() const = 0;
};

class IHasInterstitial {
public:
    virtual ~IHasInterstitial() = default;
    virtual bool ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) = 0;
    virtual void PreloadInterstitial() = 0;
    virtual bool HasInterstitial() = 0;
};

class IHasRewardedVideo {
public:
    virtual ~IHasRewardedVideo() = default;
    virtual bool ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) = 0;
    virtual void PreloadRewardedVideos() = 0;
    virtual bool HasRewardedVideo() = 0;
};

class IHasBanner {
public:
    virtual ~IHasBanner() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace vantor::Ads
