/*
 * Simulates an ad mediation SDK whose delays and outcomes come from MediationSettings. Calls
 * change state at once, but their events are queued with Later and delivered by Pump, which the
 * constructor registers as an early-update system, so a caller gets its callbacks in a later frame
 * and not inside its own call. Full-screen adverts move through Load, Show and Finish: _units
 * holds what is loading or ready, and _showing the one advert on screen. Banners and
 * cross-promotion raise no events; they pass a text of each call to Record and keep simple flags.
 */
#include "game/platform/mediation/MediationSdk.h"

#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/StoredPrefs.h"

namespace platform::mediation {

namespace {
// A function-local static is built on first use, so it is ready even when called during the static
// initialisation of another file.
MediationSettings& DefaultSettings() {
    static MediationSettings s;
    return s;
}
std::filesystem::path& DefaultFile() {
    static std::filesystem::path p;
    return p;
}
constexpr std::string_view CONSENT_KEY = "mediation_has_user_consent";
}  // namespace

void MediationSdk::SetDefaultSettings(const MediationSettings& settings) {
    DefaultSettings() = settings;
    // With no file remembered, LoadVariables returns early and leaves the variables as they are.
    DefaultFile().clear();
}

void MediationSdk::SetDefaultSettingsFile(const std::filesystem::path& file) {
    std::vector<std::string> errors;
    DefaultSettings() = MediationSettings::FromFile(file, errors);
    for (auto& e : errors) engine::Log::Warning("mediation settings: " + e);
    DefaultFile() = file;
}

MediationSdk::MediationSdk(engine::Runtime& runtime) : _runtime(runtime), _settings(DefaultSettings()) {
    _systemId = _runtime.AddSystem(
        engine::Phase::EarlyUpdate, [this] { Pump(); }, -50);
}

// The registered callback captures this, so it must not outlive the object.
MediationSdk::~MediationSdk() { _runtime.RemoveSystem(_systemId); }

// Needs a current runtime, since the pointer is used without a check.
MediationSdk& MediationSdk::Get() { return engine::Runtime::Current()->GetService<MediationSdk>(); }

// An entry must wait for both the next frame and its delay. Queued in frame 100 at time 10.0 with
// a delay of 0.5, it runs in the first Pump from frame 101 on that sees time 10.5 or later; a
// delay of 0 still waits one frame.
void MediationSdk::Later(float delay, std::function<void()> fn) {
    _pending.push_back({engine::Time::FrameCount() + 1, engine::Time::UnscaledTimePrecise() + delay, std::move(fn)});
}

void MediationSdk::Pump() {
    const int64_t frame = engine::Time::FrameCount();
    const double now = engine::Time::UnscaledTimePrecise();
    // Collect first: deliveries may queue more, which wait for a later frame.
    std::vector<std::function<void()>> due;
    // The scan keeps queue order, so entries that fall due in the same Pump run in the order they
    // were queued.
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (frame >= it->NotBeforeFrame && now >= it->Due) {
            due.push_back(std::move(it->Fn));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // Run outside the scan, because a callback that calls Later adds to _pending and could
    // invalidate the iterator.
    for (auto& fn : due) fn();
    if (_creativeRequest && _creativeRequest->IsDone()) {
        // A successful answer with an empty body counts as no picture, and the serial rises only
        // when a picture is stored.
        if (_creativeRequest->Succeeded() && !_creativeRequest->Body().empty()) {
            _creative = _creativeRequest->Body();
            ++_creativeSerial;
        } else {
            // The view keeps its placeholder; the game goes on.
            engine::Log::Warning("mediation: no cross-promotion picture: " + _creativeRequest->Error());
        }
        // Dropped after success and failure alike, so each answer is handled once.
        _creativeRequest.reset();
    }
    // The end time has passed here, so an automatic close counts as watched to the end. With
    // AutoClose off the advert stays until CloseShowingAdvert.
    if (_showing.Active && _settings.AutoClose && now >= _showing.EndsAt) Finish(true);
}

void MediationSdk::InitializeSdk() {
    // Calls during or after initialisation are ignored, so the event is raised once per object.
    if (_initialized || _initializing) return;
    _initializing = true;
    if (_sdkKey.empty()) engine::Log::Warning("mediation: initialising without an SDK key");
    Later(_settings.InitDelay, [this] {
        _initializing = false;
        _initialized = true;
        SdkConfiguration config{_settings.ConsentDialog};
        OnSdkInitializedEvent.Invoke(config);
    });
}

void MediationSdk::LoadVariables() {
    if (DefaultFile().empty()) return;
    std::vector<std::string> errors;
    // Takes only the remote variables from the file; the delays and advert outcomes in use don't
    // change.
    _settings.RemoteVariables = MediationSettings::FromFile(DefaultFile(), errors).RemoteVariables;
}

// An unknown name gives an empty string, which looks the same as a variable set to empty.
std::string MediationSdk::GetVariable(const std::string& name) const {
    auto it = _settings.RemoteVariables.find(name);
    return it == _settings.RemoteVariables.end() ? std::string() : it->second;
}

void MediationSdk::SetHasUserConsent(bool consent) { engine::io::StoredPrefs::SetInt(CONSENT_KEY, consent ? 1 : 0); }
// With no stored answer the default of 0 reads as no consent.
bool MediationSdk::HasUserConsent() const { return engine::io::StoredPrefs::GetInt(CONSENT_KEY, 0) == 1; }

const AdUnitBehaviour& MediationSdk::BehaviourOf(AdKind kind) const {
    return kind == AdKind::Interstitial ? _settings.Interstitial : _settings.Rewarded;
}

// Starts a load unless one is running or an advert is already waiting. The outcome is read when
// the delay ends. NoFill leaves the unit neither loading nor ready, so a later call can try again;
// every other outcome loads normally, and DisplayFailure has its effect only in Show.
void MediationSdk::Load(const std::string& unit, AdKind kind) {
    Unit& u = _units[unit];
    u.Kind = kind;
    if (u.Loading || u.Ready) return;
    u.Loading = true;
    Later(BehaviourOf(kind).LoadDelay, [this, unit, kind] {
        // Looked up again by name, so the waiting callback holds no reference into _units.
        Unit& v = _units[unit];
        // Cleared before the events, so a handler of a failed load may call Load again straight
        // away.
        v.Loading = false;
        if (BehaviourOf(kind).Outcome == AdOutcome::NoFill) {
            if (kind == AdKind::Interstitial)
                OnInterstitialLoadFailedEvent.Invoke(unit, ERROR_NO_FILL);
            else
                OnRewardedAdLoadFailedEvent.Invoke(unit, ERROR_NO_FILL);
            return;
        }
        // Set before the event, so a handler may show the advert at once.
        v.Ready = true;
        if (kind == AdKind::Interstitial)
            OnInterstitialLoadedEvent.Invoke(unit);
        else
            OnRewardedAdLoadedEvent.Invoke(unit);
    });
}

void MediationSdk::Show(const std::string& unit, AdKind kind) {
    Unit& u = _units[unit];
    auto failDisplay = [this, unit, kind](int code) {
        // Failures are queued too, so a caller never gets the failure event while still inside
        // Show.
        Later(0, [this, unit, kind, code] {
            if (kind == AdKind::Interstitial)
                OnInterstitialAdFailedToDisplayEvent.Invoke(unit, code);
            else
                OnRewardedAdFailedToDisplayEvent.Invoke(unit, code);
        });
    };
    // A unit refused because another advert is on screen stays ready and can be shown later
    // without a new load.
    if (!u.Ready || _showing.Active) {
        failDisplay(ERROR_NOT_READY);
        return;
    }
    // The loaded advert is used up from here on, even if displaying it fails, so the next Show
    // needs a new Load.
    u.Ready = false;
    const AdUnitBehaviour& b = BehaviourOf(kind);
    if (b.Outcome == AdOutcome::DisplayFailure) {
        failDisplay(ERROR_DISPLAY);
        return;
    }
    _showing.Active = true;
    _showing.Info = AdvertInfo{kind, unit, b.Outcome, b.ShowDuration};
    _showing.StartedAt = engine::Time::UnscaledTimePrecise();
    _showing.EndsAt = _showing.StartedAt + b.ShowDuration;
    _showing.Serial = ++_showSerial;
    ++(kind == AdKind::Interstitial ? _shown.Interstitials : _shown.Rewarded);
    // The callback gets its own copy, because _showing can change before the next frame.
    AdvertInfo info = _showing.Info;
    Later(0, [this, info] { OnAdvertShown.Invoke(info); });
}

void MediationSdk::CloseShowingAdvert() {
    if (!_showing.Active) return;
    // For a start at 20 and a duration of 5, closing at 23 counts as closed early and closing at
    // 25 as watched to the end.
    Finish(engine::Time::UnscaledTimePrecise() >= _showing.EndsAt);
}

void MediationSdk::Finish(bool watchedToEnd) {
    AdvertInfo info = _showing.Info;
    // Freed at once although the close events come a frame later, so another advert may start
    // before they are delivered.
    _showing.Active = false;
    // A reward needs a rewarded advert, the Complete outcome and a full viewing; if one is
    // missing, the advert counts as closed early.
    const bool rewarded = info.Kind == AdKind::Rewarded && info.Outcome == AdOutcome::Complete && watchedToEnd;
    const bool rewardAfter = BehaviourOf(info.Kind).RewardAfterHidden;
    if (info.Kind == AdKind::Rewarded) ++(rewarded ? _shown.RewardedCompleted : _shown.RewardedClosedEarly);
    // OnAdvertClosed comes first. An interstitial then gets its hidden event; a rewarded advert
    // gets its reward before or after the hidden event, depending on RewardAfterHidden, so a
    // handler must not take hidden without a reward as final.
    Later(0, [this, info, rewarded, rewardAfter] {
        OnAdvertClosed.Invoke(info);
        if (info.Kind == AdKind::Interstitial) {
            OnInterstitialHiddenEvent.Invoke(info.AdUnitId);
            return;
        }
        Reward reward{"coins", 1};
        if (rewarded && !rewardAfter) OnRewardedAdReceivedRewardEvent.Invoke(info.AdUnitId, reward);
        OnRewardedAdHiddenEvent.Invoke(info.AdUnitId);
        if (rewarded && rewardAfter) OnRewardedAdReceivedRewardEvent.Invoke(info.AdUnitId, reward);
    });
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = _units.find(adUnitId);
    return it != _units.end() && it->second.Ready;
}
void MediationSdk::LoadInterstitial(const std::string& adUnitId) { Load(adUnitId, AdKind::Interstitial); }
void MediationSdk::ShowInterstitial(const std::string& adUnitId) { Show(adUnitId, AdKind::Interstitial); }

// Readiness is kept per unit name whatever the kind, so the same lookup serves both.
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) const { return IsInterstitialReady(adUnitId); }
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) { Load(adUnitId, AdKind::Rewarded); }
void MediationSdk::ShowRewardedAd(const std::string& adUnitId) { Show(adUnitId, AdKind::Rewarded); }

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    // A new banner starts hidden, and creating it again for the same unit hides it again.
    _banners[adUnitId] = false;
    Record("CreateBanner(" + adUnitId + "," + (position == BannerPosition::TopCenter ? "TopCenter" : "BottomCenter") +
           ")");
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, float r, float g, float b, float a) {
    std::ostringstream s;
    s << "SetBannerBackgroundColor(" << adUnitId << "," << r << "," << g << "," << b << "," << a << ")";
    Record(s.str());
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    Record("ShowBanner(" + adUnitId + ")");
    auto it = _banners.find(adUnitId);
    // A unit that was not created, or was destroyed, is recorded but not shown.
    if (it == _banners.end()) return;
    // Counts only the change from hidden to shown: two calls in a row add one, and a hide between
    // them makes it two.
    if (!it->second) ++_shown.Banners;
    it->second = true;
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    Record("HideBanner(" + adUnitId + ")");
    auto it = _banners.find(adUnitId);
    if (it != _banners.end()) it->second = false;
}

void MediationSdk::DestroyBanner(const std::string& adUnitId) {
    Record("DestroyBanner(" + adUnitId + ")");
    _banners.erase(adUnitId);
}

bool MediationSdk::IsAnyBannerShowing() const {
    for (const auto& [unit, showing] : _banners)
        if (showing) return true;
    return false;
}

bool MediationSdk::IsBannerShowing(const std::string& adUnitId) const {
    auto it = _banners.find(adUnitId);
    return it != _banners.end() && it->second;
}

void MediationSdk::InitializeCrossPromo() {
    Record("InitializeCrossPromo()");
    // One instance is enough, so calls while it is being set up or after that are only recorded.
    if (_crossPromoInstance || _crossPromoInitializing) return;
    _crossPromoInitializing = true;
    Later(0, [this] {
        _crossPromoInitializing = false;
        _crossPromoInstance = true;
        // Fetches the picture only if an address is set and none is held yet; Pump collects the
        // answer.
        if (!_settings.CrossPromoCreativeUrl.empty() && _creative.empty())
            _creativeRequest = engine::web::WebRequest::Get(_settings.CrossPromoCreativeUrl);
    });
}

void MediationSdk::ShowCrossPromo(float x, float y, float width, float height, float rotation) {
    std::ostringstream s;
    s << "ShowCrossPromo(" << x << "," << y << "," << width << "," << height << "," << rotation << ")";
    Record(s.str());
    // Has to come before the flag is set, so that repeated calls while showing move the placement
    // without counting again.
    if (_crossPromoInstance && !_crossPromoShowing) ++_shown.CrossPromos;
    if (_crossPromoInstance) _crossPromoShowing = true;
    // Stored even when there is no instance yet, but nothing shows until a call made after the
    // setup.
    _crossPromoPlacement = {x, y, width, height, rotation};
}

void MediationSdk::HideCrossPromo() {
    Record("HideCrossPromo()");
    // The placement stays as it was; only the flag changes.
    _crossPromoShowing = false;
}

void MediationSdk::ShowMediationDebugger() { Record("ShowMediationDebugger()"); }

}  // namespace platform::mediation
