#pragma once
// What the bootstrap calls on the services SDK, the ad mediation SDK and its
// cross-promotion plug-in, and the analytics start event. The scene wires these to the
// stand-ins of game/platform and game/sdk; an unset entry is a service that is not
// there, and calling it does nothing (reads answer "absent").
#include <functional>
#include <string>

namespace Game::Core {

enum class AdUnitKind { Interstitial, Rewarded, Banner };

// What the mediation SDK's initialised event hands over.
struct MediationSdkConfiguration {
    // Consent-dialog state: 0 not yet determined, 1 applies, 2 does not apply.
    int ConsentDialogState = 0;
};

struct GameServices {
    // Services SDK: the network id served by the mediation adapter, the adapter's key
    // and ad units, start-up, metadata, banner.
    std::function<void(const std::string& networkId)> SetIdForMediationAdapter;
    std::function<void(const std::string& sdkKey)> SetAdapterSdkKey;
    std::function<void(AdUnitKind kind, const std::string& id)> SetAdapterIdForAdUnit;
    std::function<void(const std::string& appKey, bool debugMode)> InitializeVantor;
    std::function<void(const std::string& key, const std::string& value)> SetMetadataValue;
    std::function<void()> ShowBanner;

    // Mediation SDK.
    std::function<void(std::function<void(const MediationSdkConfiguration&)> handler)> SubscribeSdkInitialized;
    std::function<std::string(const std::string& name)> GetRemoteVariable;  // "" when absent
    std::function<void(bool consent)> SetHasUserConsent;
    std::function<bool()> HasUserConsent;

    // Cross-promotion plug-in: a medium-rectangle view placed in percent of the screen.
    std::function<void()> InitializeCrossPromo;
    std::function<bool()> CrossPromoHasInstance;
    std::function<void(float xPercent, float yPercent, float widthPercent, float heightPercent, float rotation)>
        ShowCrossPromoView;
    std::function<void()> HideCrossPromoView;

    // Analytics: the start-of-game event.
    std::function<void()> LogStartGame;
};

// The screens the spine opens. Filled by the screen controller; an unset entry means the
// screen does not exist yet, and the Show... calls then answer false.
struct GameScreens {
    std::function<bool(const std::string& canvasName)> Show;
    std::function<void()> HidePopups;
    // Opens "Settings" with the three navigation handlers (back, home, levels) in place
    // of the popup's earlier listeners.
    std::function<bool(std::function<void()> onBack, std::function<void()> onHome, std::function<void()> onLevels)>
        ShowSettingsPopup;
    std::function<bool()> ShowDailyRewardPopup;
    // Opens "GDPR" on its first page.
    std::function<bool()> ShowGdprPopupFirstPage;
    std::function<bool()> IsGdprPopupActive;
};

}  // namespace Game::Core
