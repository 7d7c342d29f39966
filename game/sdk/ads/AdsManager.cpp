/*
 * Builds the ad adapters from a registry of factories, sorts them by the ad kinds they serve and
 * shows an ad through whichever adapter accepts it. Initialize fills the shared lists once; before
 * that, the full-screen shows fail and the queries answer false. The bundle hands out the same
 * lists, not copies, so its holder sees what Initialize adds.
 */
#include "game/sdk/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"
#include "game/sdk/utils/ListExtensions.h"
#include "game/sdk/utils/Logger.h"

namespace vantor::Ads {

using vantor::Utils::ListExtensions;

namespace {
std::vector<AdsManager::AdapterFactory> DefaultRegistry() {
    return {[] { return std::make_shared<Networks::ApplovinMaxSdk::AdsNetworkApplovinMaxSdk>(); }};
}

// Asks one random adapter first, then the whole list in order, and stops at the first that starts
// an ad. An adapter that refuses calls neither callback, so onFailed is left to run once here. If
// A is picked from A and B and refuses, A is asked again, then B.
template <typename T>
bool ShowThrough(std::vector<std::shared_ptr<T>>& list, const AdCallback& onCompleted, const AdCallback& onFailed,
                 bool (T::*show)(AdCallback, AdCallback)) {
    auto picked = ListExtensions::RandomItem(list);
    if (!picked) {
        if (onFailed) onFailed();
        return false;
    }
    if (((**picked).*show)(onCompleted, onFailed)) return true;
    for (auto& adapter : list)
        if (((*adapter).*show)(onCompleted, onFailed)) return true;
    if (onFailed) onFailed();
    return false;
}
}  // namespace

// The local static is built on first use, whatever order other statics start in. Callers get the
// live list: entries changed before Initialize count, later ones do not.
std::vector<AdsManager::AdapterFactory>& AdsManager::AdapterRegistry() {
    static std::vector<AdapterFactory> registry = DefaultRegistry();
    return registry;
}

// Makes new lists instead of clearing the old ones, so a bundle handed out earlier keeps its
// adapters.
void AdsManager::Reset() {
    _initialized = false;
    _adsNetworks = std::make_shared<std::vector<std::shared_ptr<IAdsNetwork>>>();
    _interstitialNetworks = std::make_shared<std::vector<std::shared_ptr<IHasInterstitial>>>();
    _rewardingNetworks = std::make_shared<std::vector<std::shared_ptr<IHasRewardedVideo>>>();
    _networksWithBanner = std::make_shared<std::vector<std::shared_ptr<IHasBanner>>>();
    AdapterRegistry() = DefaultRegistry();
}

void AdsManager::Initialize() {
    if (!_initialized) {
        for (auto& make : AdapterRegistry()) _adsNetworks->push_back(make());
        for (auto& n : *_adsNetworks) {
            if (auto i = std::dynamic_pointer_cast<IHasInterstitial>(n)) _interstitialNetworks->push_back(i);
            if (auto r = std::dynamic_pointer_cast<IHasRewardedVideo>(n)) _rewardingNetworks->push_back(r);
            if (auto b = std::dynamic_pointer_cast<IHasBanner>(n)) _networksWithBanner->push_back(b);
        }
        // A separate pass after the sorting, so the lists are complete if an adapter calls back
        // while it starts.
        for (auto& n : *_adsNetworks) n->Initialize();
    }
    _initialized = true;
}

AdsManagerCachedComponentsBundle AdsManager::GetCachedComponentsBundle() {
    return {_adsNetworks, _interstitialNetworks, _rewardingNetworks};
}

bool AdsManager::ShowInterstitial(const AdCallback& onCompleted, const AdCallback& onFailed) {
    if (!_initialized) {
        engine::Log::Error("Ads Manager is not initialized!");
        if (onFailed) onFailed();
        return false;
    }
    return ShowThrough(*_interstitialNetworks, onCompleted, onFailed, &IHasInterstitial::ShowInterstitial);
}

bool AdsManager::ShowRewardedVideo(const AdCallback& onComplete, const AdCallback& onFailed) {
    if (!_initialized) {
        Utils::Logger::Error("Ads Manager is not initialized!");
        if (onFailed) onFailed();
        return false;
    }
    return ShowThrough(*_rewardingNetworks, onComplete, onFailed, &IHasRewardedVideo::ShowRewardedVideo);
}

bool AdsManager::HasInterstitial() {
    if (!_initialized) return false;
    for (auto& n : *_interstitialNetworks)
        if (n->HasInterstitial()) return true;
    return false;
}

bool AdsManager::HasRewardedVideo() {
    if (!_initialized) return false;
    for (auto& n : *_rewardingNetworks)
        if (n->HasRewardedVideo()) return true;
    return false;
}

bool AdsManager::ShowBanner() {
    if (auto b = ListExtensions::RandomItem(*_networksWithBanner)) (*b)->ShowBanner();
    return true;
}

// ShowBanner keeps no record of the adapter it picked, so all of them are told to hide.
void AdsManager::HideBanner() {
    for (auto& b : *_networksWithBanner) b->HideBanner();
}

}  // namespace vantor::Ads
