#pragma once
// Stand-in for the ad mediation SDK: asynchronous initialisation that reports the
// consent situation, remote variables from the settings file, the user-consent flag,
// interstitial/rewarded/banner units by ad unit id, the cross-promotion view, and the
// mediation debugger. Every notification is delivered on the main thread from the frame
// loop, at the earliest on the next frame, never inside the call that caused it.
// Outcomes follow MediationSettings. A per-runtime service: Get() uses the current
// runtime.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/io/web/WebRequest.h"
#include "game/platform/mediation/MediationSettings.h"

namespace platform::mediation {

struct SdkConfiguration {
    ::platform::mediation::ConsentDialogState ConsentDialogState = ::platform::mediation::ConsentDialogState::Unknown;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

enum class AdKind { Interstitial, Rewarded };

// What the UI needs to draw the placeholder advert and where to send its close button.
struct AdvertInfo {
    AdKind Kind = AdKind::Interstitial;
    std::string AdUnitId;
    AdOutcome Outcome = AdOutcome::Complete;
    float Duration = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

class MediationSdk : public engine::RuntimeService {
public:
    explicit MediationSdk(engine::Runtime& runtime);
    ~MediationSdk() override;
    static MediationSdk& Get();

    // Settings for services created afterwards (the --mediation-settings file, tests).
    static void SetDefaultSettings(const MediationSettings& settings);
    static void SetDefaultSettingsFile(const std::filesystem::path& file);
    void Configure(const MediationSettings& settings) { _settings = settings; }
    MediationSettings& Settings() { return _settings; }

    // --- initialisation ---
    void SetSdkKey(const std::string& key) { _sdkKey = key; }
    bool HasSdkKey() const { return !_sdkKey.empty(); }
    void InitializeSdk();
    bool IsInitialized() const { return _initialized; }
    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;

    // --- remote variables and consent ---
    void LoadVariables();
    // Empty when absent.
    std::string GetVariable(const std::string& name) const;
    void SetHasUserConsent(bool consent);
    bool HasUserConsent() const;

    // --- interstitials ---
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void LoadInterstitial(const std::string& adUnitId);
    void ShowInterstitial(const std::string& adUnitId);
    engine::Event<const std::string&> OnInterstitialLoadedEvent;
    engine::Event<const std::string&, int> OnInterstitialLoadFailedEvent;
    engine::Event<const std::string&, int> OnInterstitialAdFailedToDisplayEvent;
    engine::Event<const std::string&> OnInterstitialHiddenEvent;

    // --- rewarded ---
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void LoadRewardedAd(const std::string& adUnitId);
    void ShowRewardedAd(const std::string& adUnitId);
    engine::Event<const std::string&> OnRewardedAdLoadedEvent;
    engine::Event<const std::string&, int> OnRewardedAdLoadFailedEvent;
    engine::Event<const std::string&, int> OnRewardedAdFailedToDisplayEvent;
    engine::Event<const std::string&> OnRewardedAdHiddenEvent;
    engine::Event<const std::string&, const Reward&> OnRewardedAdReceivedRewardEvent;

    // --- the placeholder advert's hooks for the UI ---
    engine::Event<const AdvertInfo&> OnAdvertShown;
    engine::Event<const AdvertInfo&> OnAdvertClosed;
    bool IsAdvertShowing() const { return _showing.Active; }
    // The UI's close button: ends the showing advert now; before its duration has run a
    // rewarded advert counts as closed early.
    void CloseShowingAdvert();

    // --- banner, cross-promotion view, debugger: calls are recorded ---
    void CreateBanner(const std::string& adUnitId, BannerPosition position);
    void SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    void DestroyBanner(const std::string& adUnitId);
    bool IsBannerShowing(const std::string& adUnitId) const;
    bool IsAnyBannerShowing() const;

    void InitializeCrossPromo();
    bool HasCrossPromoInstance() const { return _crossPromoInstance; }
    // Position and size in percent of the screen.
    void ShowCrossPromo(float x, float y, float width, float height, float rotation);
    void HideCrossPromo();
    bool IsCrossPromoShowing() const { return _crossPromoShowing; }
    // Where the last show placed the view, in percent of the screen from its top left.
    struct Placement {
        float X = 0, Y = 0, Width = 0, Height = 0, Rotation = 0;
    };
    const Placement& CrossPromoPlacement() const { return _crossPromoPlacement; }
    // The picture the plug-in fetched for its view (encoded bytes; empty until then or
    // when it could not be had). The serial moves on with every new picture.
    const std::vector<uint8_t>& CrossPromoCreative() const { return _creative; }
    int CrossPromoCreativeSerial() const { return _creativeSerial; }

    void ShowMediationDebugger();

    // What was put in front of the player this run, counted where it appears: a
    // full-screen advert when it starts showing, a rewarded one again when it ends (with
    // its reward, or closed before), a banner or the cross-promotion view when it goes
    // from hidden to showing.
    struct ShownCounts {
        int Interstitials = 0;
        int Rewarded = 0;
        int RewardedCompleted = 0;
        int RewardedClosedEarly = 0;
        int Banners = 0;
        int CrossPromos = 0;
    };
    const ShownCounts& Shown() const { return _shown; }

    // Every call of the recorded kinds, in order, e.g. "ShowBanner(unit)".
    const std::vector<std::string>& Calls() const { return _calls; }

    // Delivers what is due; run by the frame hook.
    void Pump();

    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_DISPLAY = -23;
    static constexpr int ERROR_NOT_READY = -24;

private:
    struct Unit {
        AdKind Kind = AdKind::Interstitial;
        bool Loading = false;
        bool Ready = false;
    };
    struct Showing {
        bool Active = false;
        AdvertInfo Info;
        double StartedAt = 0;
        double EndsAt = 0;
        int Serial = 0;
    };
    struct Pending {
        int64_t NotBeforeFrame;
        double Due;
        std::function<void()> Fn;
    };
    void Later(float delay, std::function<void()> fn);
    void Load(const std::string& unit, AdKind kind);
    void Show(const std::string& unit, AdKind kind);
    void Finish(bool watchedToEnd);
    const AdUnitBehaviour& BehaviourOf(AdKind kind) const;
    void Record(std::string call) { _calls.push_back(std::move(call)); }

    engine::Runtime& _runtime;
    int _systemId = 0;
    MediationSettings _settings;
    std::string _sdkKey;
    bool _initialized = false;
    bool _initializing = false;
    std::map<std::string, Unit> _units;
    std::map<std::string, bool> _banners;  // created units: showing?
    Showing _showing;
    int _showSerial = 0;
    bool _crossPromoInstance = false;
    bool _crossPromoInitializing = false;
    bool _crossPromoShowing = false;
    Placement _crossPromoPlacement;
    std::vector<std::string> _calls;
    std::deque<Pending> _pending;
    ShownCounts _shown;
    std::shared_ptr<engine::web::WebRequest> _creativeRequest;
    std::vector<uint8_t> _creative;
    int _creativeSerial = 0;
};

}  // namespace platform::mediation
