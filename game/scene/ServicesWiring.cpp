/*
 * Fills the table of callbacks through which the game core reaches the outside services, so that
 * the core can call them without knowing the SDK types. The entries forward to the SDK, converting
 * where the two sides differ: the ad unit kind and the configuration of the initialised event. The
 * mediation SDK is looked up inside the callbacks, when they run.
 */
#include "game/scene/ServicesWiring.h"

#include "game/core/GameServices.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"

namespace Game::Scene {

using Game::Core::AdUnitKind;
using Game::Core::MediationSdkConfiguration;
using platform::mediation::MediationSdk;
using vantor::Ads::Networks::ApplovinMaxSdk::AdsNetworkApplovinMaxSdk;
using vantor::Ads::Networks::ApplovinMaxSdk::AdsUnits;

void WireServices(Game::Core::GameServices& s) {
    s.SetIdForMediationAdapter = [](const std::string& id) {
        vantor::VantorAdsManager::SetIdForAd<AdsNetworkApplovinMaxSdk>(id);
    };
    s.SetAdapterSdkKey = [](const std::string& key) { AdsNetworkApplovinMaxSdk::OverrideSdkKey(key); };
    s.SetAdapterIdForAdUnit = [](AdUnitKind kind, const std::string& id) {
        // Anything but Interstitial and Rewarded ends up as Banner, so a new kind needs its own
        // branch here or its id replaces the banner's.
        AdsUnits unit = kind == AdUnitKind::Interstitial ? AdsUnits::Interstitial
                        : kind == AdUnitKind::Rewarded   ? AdsUnits::Rewarded
                                                         : AdsUnits::Banner;
        AdsNetworkApplovinMaxSdk::SetIdForAdUnit(unit, id);
    };
    s.InitializeVantor = [](const std::string& appKey, bool debugMode) {
        vantor::Vantor::Initialize(appKey, debugMode);
    };
    s.SetMetadataValue = [](const std::string& key, const std::string& value) {
        vantor::Vantor::SetMetadataValue(key, value);
    };
    s.ShowBanner = [] { vantor::VantorAdsManager::ShowBanner(); };

    s.SubscribeSdkInitialized = [](std::function<void(const MediationSdkConfiguration&)> handler) {
        // The wrapper owns the handler and translates the SDK's configuration into the core's.
        // Each call adds one more listener, so subscribing twice runs a handler twice.
        MediationSdk::Get().OnSdkInitializedEvent.Add(
            [handler = std::move(handler)](const platform::mediation::SdkConfiguration& c) {
                MediationSdkConfiguration configuration;
                // Passed as a plain number: readers in the core depend on the numbering of the
                // SDK's enum.
                configuration.ConsentDialogState = static_cast<int>(c.ConsentDialogState);
                handler(configuration);
            });
    };
    s.GetRemoteVariable = [](const std::string& name) { return MediationSdk::Get().GetVariable(name); };
    s.SetHasUserConsent = [](bool consent) { MediationSdk::Get().SetHasUserConsent(consent); };
    s.HasUserConsent = [] { return MediationSdk::Get().HasUserConsent(); };

    s.InitializeCrossPromo = [] { MediationSdk::Get().InitializeCrossPromo(); };
    s.CrossPromoHasInstance = [] { return MediationSdk::Get().HasCrossPromoInstance(); };
    s.ShowCrossPromoView = [](float x, float y, float w, float h, float rotation) {
        MediationSdk::Get().ShowCrossPromo(x, y, w, h, rotation);
    };
    s.HideCrossPromoView = [] { MediationSdk::Get().HideCrossPromo(); };
    // The start-of-game analytics event is wired with the analytics component.
}

}  // namespace Game::Scene
