/*
 * Decides whether an ad may be shown now and which network gets each attempt, then passes the show
 * to an adapter found by name. Interstitials are held back by one timer per location, kept as the
 * earliest allowed time on the Now() clock, with a negative value meaning off. The adapters come
 * from AdsManager and the network names from Vantor, which is also told the outcome of each
 * attempt. Until Initialize has succeeded, full-screen requests go to AdsManager without that
 * selection.
 */
#include "game/sdk/ads/VantorAdsManager.h"

#include <charconv>

#include "engine/core/Time.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor {

using Utils::Logger;

namespace {
const std::string INTERSTITIAL(VantorSettings::InterstitialAdTypeString);
const std::string VIDEO(VantorSettings::RewardedAdTypeString);

float Now() { return engine::Time::GetTime(); }

// to_chars gives the shortest text that reads back as the same float, so 11.5 prints as "11.5"
// where to_string gives "11.500000".
std::string Decimal(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

// A name registered in IdMap matches only by exact runtime type and does not fall back to the
// class name; an unregistered name is compared with QualifiedClassName. The list is null until
// Initialize has stored the bundle, and then nothing is found.
template <typename T>
std::shared_ptr<T> FindByName(const std::vector<std::shared_ptr<T>>* list, const std::string& name) {
    if (!list) return nullptr;
    auto registered = VantorAdsManager::IdMap.find(name);
    for (auto& adapter : *list) {
        // The ad kind interfaces do not derive from IAdsNetwork, so this casts across to another
        // base of the same object and gives null if it has none.
        auto* network = dynamic_cast<Ads::IAdsNetwork*>(adapter.get());
        if (!network) continue;
        if (registered != VantorAdsManager::IdMap.end()) {
            if (std::type_index(typeid(*network)) == registered->second) return adapter;
        } else if (network->QualifiedClassName() == name) {
            return adapter;
        }
    }
    return nullptr;
}
}  // namespace

void VantorAdsManager::Reset() {
    IdMap.clear();
    NextInterstitialsTimesMap.clear();
    _initialized = false;
    _cachedComponents = {};
}

// The first registration of an id wins; a repeated one is logged and leaves the map as it was.
void VantorAdsManager::SetIdForAd(const std::string& id, std::type_index type) {
    if (IdMap.count(id)) {
        Logger::Error(id + " is already set!");
        return;
    }
    IdMap.emplace(id, type);
}

void VantorAdsManager::Initialize() {
    // Comes before the checks so that the fallback paths have adapters even when Vantor is not
    // ready. In that case _initialized stays false and a later call can finish the work.
    Ads::AdsManager::Initialize();
    if (_initialized) return;
    if (!Vantor::Initialized()) {
        Logger::Error("vantor plugin is not initialized! Call Vantor.Initialize first.");
        return;
    }
    _cachedComponents = Ads::AdsManager::GetCachedComponentsBundle();
    _initialized = true;
    Logger::Info("VantorAdsManagers successfully initialized");
}

std::shared_ptr<Ads::IHasInterstitial> VantorAdsManager::GetInterstitialNetworkByName(const std::string& name) {
    return FindByName(_cachedComponents.InterstitialsNetworks.get(), name);
}

std::shared_ptr<Ads::IHasRewardedVideo> VantorAdsManager::GetRewardedNetworkByName(const std::string& name) {
    return FindByName(_cachedComponents.RewardedVideos.get(), name);
}

// The location's own key wins over the general key, which wins over the default. Keys are tested
// for presence, so a configured 0 counts as a real delay of none. A negative result turns
// interstitials off for the location.
float VantorAdsManager::GetInterstitialDelay(const std::string& location) {
    const std::string perLocation = VantorSettings::Format(VantorSettings::InterstitialDelayKeyLocationTemplate,
                                                           location);
    if (Vantor::HasMetadataKey(perLocation))
        return static_cast<float>(Vantor::GetMetadataValue<int32_t>(perLocation, 0));
    const std::string general(VantorSettings::InterstitialDelayKey);
    if (Vantor::HasMetadataKey(general)) return static_cast<float>(Vantor::GetMetadataValue<int32_t>(general, 0));
    return VantorSettings::DefaultInterstitialDelay;
}

// With Now() at 100 and a delay of 30 the result is 130; a negative delay becomes the off mark -1.
float VantorAdsManager::CalculateNextInterstitialTimeForLocation(const std::string& location) {
    float delay = GetInterstitialDelay(location);
    return delay < 0 ? -1.0f : Now() + delay;
}

// The first question about a location also creates its timer entry. A stored off mark stays until
// the timer is recalculated or the map is cleared, even if the configured delay changes.
bool VantorAdsManager::CanShowInterstitial(const std::string& location) {
    auto it = NextInterstitialsTimesMap.find(location);
    if (it == NextInterstitialsTimesMap.end()) {
        // The first-boot value is a point on the Now() clock, not a wait added to it. With 60, a
        // location first asked about at 45 has 15 seconds left, and one first asked about at 90
        // passes at once.
        float first = GetInterstitialDelay(location) < 0
                          ? -1.0f
                          : static_cast<float>(Vantor::GetMetadataValue<int32_t>(
                                std::string(VantorSettings::InterstitialFirstBootKey), 60));
        it = NextInterstitialsTimesMap.emplace(location, first).first;
    }
    return it->second >= 0 && Now() >= it->second;
}

void VantorAdsManager::ResetInterstitialTimer(const std::string& location) {
    NextInterstitialsTimesMap[location] = CalculateNextInterstitialTimeForLocation(location);
}

// Call it after CanShowInterstitial has made the entry, since the lookup here would insert 0 for
// an unknown location. An entry of 130 at time 118.5 logs 11.5.
void VantorAdsManager::LogNotReady(const std::string& location) {
    Logger::Info("Interstitial " + location + " is not ready! " + Decimal(NextInterstitialsTimesMap[location] - Now()) +
                 "s to display ad");
}

bool VantorAdsManager::ShowDefaultInterstitial(const AdCallback& onCompleted, const AdCallback& onFailed,
                                               const std::string& location) {
    if (CanShowInterstitial(location)) {
        // The timer moves before the show is tried, so a refused show also starts a new wait.
        // ShowInterstitial moves it only once an ad has started.
        NextInterstitialsTimesMap[location] = CalculateNextInterstitialTimeForLocation(location);
        return Ads::AdsManager::ShowInterstitial(onCompleted, onFailed);
    }
    if (onFailed) onFailed();
    return false;
}

bool VantorAdsManager::ShowInterstitial(const AdCallback& onCompleted, const AdCallback& onFailed,
                                        const std::string& location) {
    if (!_initialized) {
        Logger::Info("VantorAdsManager is not initialized!");
        // All shows made before initialisation share the "gameover" timer, whatever location was
        // passed.
        return ShowDefaultInterstitial(onCompleted, onFailed, "gameover");
    }
    if (!Vantor::IsAdTypeSupported(INTERSTITIAL)) {
        Logger::Error("interstitial is not enabled for this application!");
        if (onFailed) onFailed();
        return false;
    }
    if (!CanShowInterstitial(location)) {
        LogNotReady(location);
        if (onFailed) onFailed();
        return false;
    }
    // Each attempt asks for a network again after the last failure was reported. A name with no
    // adapter counts as a failure like a refusal. Refusing adapters run no callback, so onFailed
    // runs once, after the last attempt.
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        std::string name = Vantor::NextAdNetworkForType(INTERSTITIAL).NetworkName;
        auto adapter = GetInterstitialNetworkByName(name);
        if (adapter && adapter->ShowInterstitial(onCompleted, onFailed)) {
            Vantor::ReportAdNetworkSuccess(INTERSTITIAL, name);
            ResetInterstitialTimer(location);
            return true;
        }
        Vantor::ReportAdNetworkFail(INTERSTITIAL, name);
        Logger::Error(VantorSettings::Format("Cant show {0}", name));
    }
    if (onFailed) onFailed();
    return false;
}

// Uses the same attempt loop as ShowInterstitial, but rewarded videos have no timer or location.
bool VantorAdsManager::ShowRewardedVideo(const AdCallback& onCompleted, const AdCallback& onFailed) {
    if (!_initialized) {
        Logger::Info("VantorManager is not initialized!");
        return Ads::AdsManager::ShowRewardedVideo(onCompleted, onFailed);
    }
    if (!Vantor::IsAdTypeSupported(VIDEO)) {
        Logger::Error(VantorSettings::Format("{0} is not enabled for this application!", VIDEO));
        if (onFailed) onFailed();
        return false;
    }
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        std::string name = Vantor::NextAdNetworkForType(VIDEO).NetworkName;
        auto adapter = GetRewardedNetworkByName(name);
        if (adapter && adapter->ShowRewardedVideo(onCompleted, onFailed)) {
            Vantor::ReportAdNetworkSuccess(VIDEO, name);
            return true;
        }
        Vantor::ReportAdNetworkFail(VIDEO, name);
        Logger::Error(VantorSettings::Format("Cant show {0}", name));
    }
    if (onFailed) onFailed();
    return false;
}

bool VantorAdsManager::HasInterstitial(const std::string& location) {
    if (!_initialized) return Ads::AdsManager::HasInterstitial();
    if (!CanShowInterstitial(location)) {
        LogNotReady(location);
        return false;
    }
    // Goes through the supported networks instead of asking for the next one, so a query does not
    // take a turn in the selection.
    for (const auto& n : Vantor::GetSupportedAdsNetworksForType(INTERSTITIAL))
        if (auto adapter = GetInterstitialNetworkByName(n.NetworkName); adapter && adapter->HasInterstitial())
            return true;
    return false;
}

bool VantorAdsManager::HasRewardedVideo() {
    if (!_initialized) return Ads::AdsManager::HasRewardedVideo();
    for (const auto& n : Vantor::GetSupportedAdsNetworksForType(VIDEO))
        if (auto adapter = GetRewardedNetworkByName(n.NetworkName); adapter && adapter->HasRewardedVideo()) return true;
    return false;
}

// Banners skip the network selection and its reports. Before AdsManager is initialised its banner
// list is empty and nothing is shown.
bool VantorAdsManager::ShowBanner() {
    Ads::AdsManager::ShowBanner();
    return true;
}

void VantorAdsManager::HideBanner() { Ads::AdsManager::HideBanner(); }

}  // namespace vantor
