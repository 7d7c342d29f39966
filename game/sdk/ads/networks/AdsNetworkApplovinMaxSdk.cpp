/*
 * Connects the game's show calls to the mediation SDK, whose results arrive later as events. A
 * show stores its callbacks in the adapter, and the event handlers take them out and run them.
 * Handlers for ad events are added only once the SDK reports that it is initialised, and most of
 * them also request the next ad. A rewarded ad that closes without its reward enters a short
 * grace, polled each frame, before it counts as failed.
 */
#include "game/sdk/ads/networks/AdsNetworkApplovinMaxSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/platform/mediation/MediationSdk.h"

namespace vantor::Ads::Networks::ApplovinMaxSdk {

using platform::mediation::MediationSdk;

namespace {
MediationSdk& Sdk() { return MediationSdk::Get(); }

// Runs a held callback once: cleared before it runs, so a callback that starts a new
// show keeps the new one.
void Take(AdCallback& slot) {
    if (!slot) return;
    AdCallback cb = std::move(slot);
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    slot = nullptr;
    cb();
}
}  // namespace

// The handlers are not removed from the SDK's events when the adapter goes, so each one checks
// _alive first. Only the adapter owns that pointer, so it expires with the adapter. The deduced
// return type requires this definition to stand above its uses.
template <typename F>
auto AdsNetworkApplovinMaxSdk::Guarded(F f) {
    return [alive = std::weak_ptr<bool>(_alive), f](auto&&... args) {
        if (alive.lock()) f(args...);
    };
}

AdsNetworkApplovinMaxSdk::AdsNetworkApplovinMaxSdk() = default;

AdsNetworkApplovinMaxSdk::~AdsNetworkApplovinMaxSdk() {
    // The stored runtime pointer may outlive its runtime, so it is compared with the current one
    // before it is used.
    if (_graceSystem && _graceRuntime == engine::Runtime::Current() && _graceRuntime)
        _graceRuntime->RemoveSystem(_graceSystem);
}

// Hidden at 20.0, the show fails at the first early update at or after 20.5. If a grace is already
// running, only its end time moves.
void AdsNetworkApplovinMaxSdk::StartRewardGrace() {
    _graceEndsAt = engine::Time::UnscaledTimePrecise() + REWARD_GRACE_SECONDS;
    if (_graceSystem) return;
    _graceRuntime = engine::Runtime::Current();
    // Without a runtime nothing could poll the end time, so the show fails at once.
    if (!_graceRuntime) {
        EndRewardGrace(false);
        return;
    }
    _graceSystem = _graceRuntime->AddSystem(engine::Phase::EarlyUpdate, Guarded([this] {
                                                if (engine::Time::UnscaledTimePrecise() >= _graceEndsAt)
                                                    EndRewardGrace(false);
                                            }));
}

// Also serves a reward that arrives with no grace running; then there is no system to remove.
void AdsNetworkApplovinMaxSdk::EndRewardGrace(bool rewarded) {
    if (_graceSystem && _graceRuntime) _graceRuntime->RemoveSystem(_graceSystem);
    // Cleared before a callback runs, because the callback may start a new show, and
    // ShowRewardedVideo reads _graceSystem to detect an unfinished one.
    _graceSystem = 0;
    _graceRuntime = nullptr;
    if (rewarded) {
        // The opposite callback is dropped first. Dropping it after the call could erase one
        // stored by a new show started inside the callback.
        _onFailed = nullptr;
        Take(_onCompleted);
    } else {
        _onCompleted = nullptr;
        Take(_onFailed);
    }
}

void AdsNetworkApplovinMaxSdk::ResetSettings() {
    _sdkKey.clear();
    _interstitialAdUnitIdentifier = "_interstitial_unit_";
    _rewardedAdUnitIdentifier = "_rewarded_unit_";
    _bannerAdUnitIdentifier = "_banner_unit_";
    OnFinishedSdkInitialization = [] {};
}

// Unit ids are read at each SDK call, so a change applies from the next one. The SDK key is read
// only in Initialize.
void AdsNetworkApplovinMaxSdk::SetIdForAdUnit(AdsUnits unit, const std::string& id) {
    switch (unit) {
        case AdsUnits::Interstitial: _interstitialAdUnitIdentifier = id; break;
        case AdsUnits::Rewarded: _rewardedAdUnitIdentifier = id; break;
        case AdsUnits::Banner: _bannerAdUnitIdentifier = id; break;
        default: break;  // not a unit of ours
    }
}

void AdsNetworkApplovinMaxSdk::Initialize() {
    // Subscribes before starting the SDK, so the notification is caught even if it comes during
    // InitializeSdk.
    Sdk().OnSdkInitializedEvent.Add(
        Guarded([this](const platform::mediation::SdkConfiguration&) { OnSdkInitialized(); }));
    Sdk().SetSdkKey(_sdkKey);
    Sdk().InitializeSdk();
}

void AdsNetworkApplovinMaxSdk::OnSdkInitialized() {
    engine::Log::Info("Mediation SDK initialized");
    // Runs before the first loads, so unit ids set inside this hook are already used by them.
    if (OnFinishedSdkInitialization) OnFinishedSdkInitialization();
    PreloadInterstitial();
    PreloadRewardedVideos();
    MediationSdk& sdk = Sdk();
    sdk.OnRewardedAdLoadFailedEvent.Add(Guarded([this](const std::string&, int code) {
        engine::Log::Error("Couldn't load rewarded ad. Error Code: " + std::to_string(code));
        PreloadRewardedVideos();
    }));
    sdk.OnRewardedAdFailedToDisplayEvent.Add(Guarded([this](const std::string&, int code) {
        // The next ad is requested before the game's failure callback runs, since that callback
        // may ask for another show.
        PreloadRewardedVideos();
        engine::Log::Error("Couldn't display a rewarded ad. Error Code: " + std::to_string(code));
        Take(_onFailed);
    }));
    sdk.OnRewardedAdHiddenEvent.Add(Guarded([this](const std::string&) {
        PreloadRewardedVideos();
        // Still holding the completion: no reward came yet. The show fails unless the
        // reward follows within the grace; either way exactly one callback runs.
        if (_onCompleted) StartRewardGrace();
    }));
    sdk.OnRewardedAdReceivedRewardEvent.Add(Guarded([this](const std::string&, const platform::mediation::Reward&) {
        // The completion is gone once the show has been settled. With an ad hidden at 20.0, a
        // reward at 20.3 completes it, while one that comes after the grace has ended finds
        // nothing held.
        if (!_onCompleted) {
            engine::Log::Warning("Rewarded ad reward arrived after the ad had ended; ignored");
            return;
        }
        // If the ad is still open, this empties the completion, so the hidden handler that follows
        // starts no grace.
        EndRewardGrace(true);
    }));
    sdk.OnInterstitialLoadFailedEvent.Add(Guarded([this](const std::string&, int code) {
        PreloadInterstitial();
        engine::Log::Error("Couldn't load interstitial ad. Error Code: " + std::to_string(code));
    }));
    sdk.OnInterstitialAdFailedToDisplayEvent.Add(Guarded([this](const std::string&, int code) {
        PreloadInterstitial();
        engine::Log::Error("Couldn't display an interstitial ad. Error Code: " + std::to_string(code));
        Take(_onFailed);
    }));
    sdk.OnInterstitialHiddenEvent.Add(Guarded([this](const std::string&) {
        PreloadInterstitial();
        Take(_onCompleted);
    }));
}

bool AdsNetworkApplovinMaxSdk::ShowInterstitial(AdCallback onCompleted, AdCallback onFailed) {
    if (Sdk().IsInterstitialReady(_interstitialAdUnitIdentifier)) {
        // Stored before the SDK call, so that a notification sent during it finds them.
        _onCompleted = std::move(onCompleted);
        _onFailed = std::move(onFailed);
        Sdk().ShowInterstitial(_interstitialAdUnitIdentifier);
        return true;
    }
    // Refusing leaves the held callbacks alone and runs neither new one, as the contract demands;
    // the load gives a later attempt a chance.
    PreloadInterstitial();
    return false;
}

void AdsNetworkApplovinMaxSdk::PreloadInterstitial() { Sdk().LoadInterstitial(_interstitialAdUnitIdentifier); }
bool AdsNetworkApplovinMaxSdk::HasInterstitial() { return Sdk().IsInterstitialReady(_interstitialAdUnitIdentifier); }

bool AdsNetworkApplovinMaxSdk::ShowRewardedVideo(AdCallback onComplete, AdCallback onFailed) {
    engine::Log::Info("Rewarded video requested");
    // Has to come before the new callbacks are stored, or the old poll would fail the new show and
    // the previous failure would go unreported.
    if (_graceSystem) EndRewardGrace(false);  // the previous show ended without its reward
    if (Sdk().IsRewardedAdReady(_rewardedAdUnitIdentifier)) {
        _onCompleted = std::move(onComplete);
        _onFailed = std::move(onFailed);
        Sdk().ShowRewardedAd(_rewardedAdUnitIdentifier);
        return true;
    }
    PreloadRewardedVideos();
    return false;
}

void AdsNetworkApplovinMaxSdk::PreloadRewardedVideos() { Sdk().LoadRewardedAd(_rewardedAdUnitIdentifier); }
bool AdsNetworkApplovinMaxSdk::HasRewardedVideo() { return Sdk().IsRewardedAdReady(_rewardedAdUnitIdentifier); }

void AdsNetworkApplovinMaxSdk::ShowBanner() {
    Sdk().CreateBanner(_bannerAdUnitIdentifier, platform::mediation::BannerPosition::BottomCenter);
    Sdk().SetBannerBackgroundColor(_bannerAdUnitIdentifier, 0, 0, 0, 1);
    Sdk().ShowBanner(_bannerAdUnitIdentifier);
}

// Destroys the banner as well as hiding it, which is why ShowBanner creates it each time.
void AdsNetworkApplovinMaxSdk::HideBanner() {
    Sdk().HideBanner(_bannerAdUnitIdentifier);
    Sdk().DestroyBanner(_bannerAdUnitIdentifier);
}

}  // namespace vantor::Ads::Networks::ApplovinMaxSdk
