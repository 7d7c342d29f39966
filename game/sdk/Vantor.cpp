/*
 * Holds the SDK's process-wide state and forwards calls to the managers behind it. Initialize only
 * starts a configuration download; OnDownloadConfigCompleted then parses the result, builds the
 * network, content and cross-promotion managers, starts the ads managers and announces the
 * outcome. Until that has succeeded the managers are null, and the queries answer with empty
 * lists, blank values or null. The metadata calls read and change the current configuration in
 * memory.
 */
#include "game/sdk/Vantor.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonRecord.h"
#include "game/platform/Messages.h"
#include "game/platform/NativeMessagesEvents.h"
#include "game/sdk/ads/AdsManager.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "game/sdk/adsnetworks/AdsNetworksSystem.h"
#include "game/sdk/config/ConfigurationDownloader.h"
#include "game/sdk/config/ConfigurationParser.h"
#include "game/sdk/content/ContentManager.h"
#include "game/sdk/crosspromo/CrossPromoManager.h"
#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/Numbers.h"
#include "game/sdk/utils/UrlPath.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor {

using Utils::Logger;

namespace {
// Seeds the event with a listener that does nothing, so it has one from the start. Reset uses the
// same helper to drop the listeners added since.
engine::Event<bool> MakeBoolEvent() {
    engine::Event<bool> e;
    e.Add([](bool) {});
    return e;
}
engine::Event<> MakeEvent() {
    engine::Event<> e;
    e.Add([] {});
    return e;
}
// Set once Initialize has subscribed to the downloader, so that repeated calls do not handle one
// result several times.
bool g_subscribedToConfig = false;
}  // namespace

// A local static is built on first use, so other code can subscribe during static start-up
// whatever the order of initialisation.
engine::Event<bool>& Vantor::OnInitializationCompleted() {
    static engine::Event<bool> e = MakeBoolEvent();
    return e;
}
engine::Event<>& Vantor::OnContentDownloaded() {
    static engine::Event<> e = MakeEvent();
    return e;
}
engine::Event<>& Vantor::OnCrossPromoReady() {
    static engine::Event<> e = MakeEvent();
    return e;
}

// Drops the managers and the configuration they were built from, then replaces the public events,
// which discards their subscribers. Code that needs the events afterwards must subscribe again.
void Vantor::Reset() {
    _crossPromoManager.reset();
    _contentManager.reset();
    _adsNetworksSystem.reset();
    _configuration.reset();
    _initialized = false;
    _debugMode = false;
    if (VantorDataDownloader* d = _dataDownloader.Get()) engine::Object::Destroy(d->GetGameObject());
    _dataDownloader = nullptr;
    OnInitializationCompleted() = MakeBoolEvent();
    OnContentDownloaded() = MakeEvent();
    OnCrossPromoReady() = MakeEvent();
    // Cleared so that the next Initialize subscribes to the downloader again.
    g_subscribedToConfig = false;
    Config::ConfigurationDownloader::Reset();
    VantorAdsManager::Reset();
    Ads::AdsManager::Reset();
    Logger::EnableInfos = true;
    Logger::EnableErrors = true;
    Logger::ClearSecrets();
}

bool Vantor::EnableInfoLogs() { return Logger::EnableInfos; }
void Vantor::SetEnableInfoLogs(bool on) { Logger::EnableInfos = on; }
bool Vantor::EnableErrorLogs() { return Logger::EnableErrors; }
void Vantor::SetEnableErrorLogs(bool on) { Logger::EnableErrors = on; }

std::string Vantor::AppKey() { return _configuration ? _configuration->ApplicationKey : std::string(); }

bool Vantor::Initialize(const std::string& appKey, bool debugMode) {
    // Stored before the download starts because GetUrlFromFilePath chooses between the test and
    // production servers by it.
    _debugMode = debugMode;
    // Subscribing comes before the download, so even a result delivered during the call below is
    // received.
    if (!g_subscribedToConfig) {
        Config::ConfigurationDownloader::OnDownloadConfigCompleted().Add(&Vantor::OnDownloadConfigCompleted);
        g_subscribedToConfig = true;
    }
    if (debugMode)
        Config::ConfigurationDownloader::DownloadFromUrl(appKey);
    else
        Config::ConfigurationDownloader::Download(appKey);
    return false;
}

void Vantor::OnDownloadConfigCompleted(const Config::DownloadConfigResult& result) {
    // A blank configuration replaces the earlier one before the outcome is checked, so
    // CurrentConfiguration is not null after the first result, even a failed one.
    _configuration = std::make_shared<Config::Configuration>();
    if (!result.Success) {
        Logger::Error("couldn't download any config. default behaviour is enabled.");
        // The ads managers are started on failure as well, and before the event, so listeners run
        // after that call on every path.
        VantorAdsManager::Initialize();
        OnInitializationCompleted().Invoke(false);
        return;
    }
    Logger::Info(engine::io::JsonUtility::ToJson(result.ConfigurationJson, true));
    bool success = false;
    if (!Config::ConfigurationParser::Parse(result.ConfigurationJson, _configuration)) {
        Logger::Error("couldn't parse configuration json object!");
    } else {
        // Done only after a successful parse, so a configuration that cannot be read is not kept.
        Config::ConfigurationDownloader::KeepDownloadedCopy();
        // A configuration without a network list yields a system built from an empty one.
        _adsNetworksSystem = std::make_shared<AdsNetworks::AdsNetworksSystem>(
            _configuration->AdsNetworks ? *_configuration->AdsNetworks : std::vector<Config::AdsNetworkInfo>{});
        _contentManager = std::make_shared<Content::ContentManager>(_configuration->Content);
        _contentManager->OnContentDownloaded.Add([] { OnContentDownloaded().Invoke(); });
        _crossPromoManager = std::make_shared<CrossPromo::CrossPromoManager>();
        _crossPromoManager->OnInitialized.Add([] { OnCrossPromoReady().Invoke(); });
        _contentManager->OnContentDownloaded.Add([] {
            // The callback captures nothing and reads the static pointers when it runs, and Reset
            // may have cleared them by then.
            if (_crossPromoManager && _contentManager)
                _crossPromoManager->FeedWithAssets(_contentManager->GetAllAssets());
        });
        // Comes after all the subscriptions above, so content that is ready at once still reaches
        // the listeners.
        _contentManager->Process();
        Logger::Info("successfully initialized");
        // Only Reset sets this back to false.
        _initialized = true;
        success = true;
    }
    VantorAdsManager::Initialize();
    OnInitializationCompleted().Invoke(success);
}

// --- metadata ------------------------------------------------------------------------

bool Vantor::HasMetadataKey(const std::string& key) {
    if (!_configuration || !_configuration->Metadata) return false;
    const auto& m = *_configuration->Metadata;
    return std::any_of(m.begin(), m.end(), [&](const Config::MetadataEntry& e) { return e.Key == key; });
}

// The first entry with the key wins. An empty value is returned as such, distinct from nullopt for
// a missing key.
std::optional<std::string> Vantor::GetMetadataValueRaw(const std::string& key) {
    if (!_configuration || !_configuration->Metadata) return std::nullopt;
    for (const auto& e : *_configuration->Metadata)
        if (e.Key == key) return e.Value;
    return std::nullopt;
}

// Each path returns a value, and GetMetadataValue dereferences the result without a check, so this
// must not start returning nullopt. A missing key gives the default quietly; text that does not
// parse as a 32-bit integer gives it with an error log.
std::optional<int32_t> Vantor::MetadataInt(const std::string& key, int32_t defaultValue) {
    auto raw = GetMetadataValueRaw(key);
    if (!raw) return defaultValue;
    int32_t v = 0;
    std::string error;
    if (!Utils::Numbers::TryParseInt32(raw, v, error)) {
        Logger::Error(VantorSettings::Format("GetMetadataValue converting error: {0}", error));
        return defaultValue;
    }
    return v;
}

// Overwrites the first entry with the key or appends a new one. The change lives only in the
// current configuration, so the next download result discards it, and without a metadata list the
// call does nothing.
void Vantor::SetMetadataValue(const std::string& key, const std::string& value) {
    if (!_configuration || !_configuration->Metadata) return;
    for (auto& e : *_configuration->Metadata)
        if (e.Key == key) {
            e = Config::MetadataEntry(key, value);
            return;
        }
    _configuration->Metadata->emplace_back(key, value);
}

// --- ad networks ---------------------------------------------------------------------

std::vector<AdsNetworks::SupportedAdsType> Vantor::SupportedAdsTypes() {
    // Before a successful start-up there is no network system, so the list is empty and
    // IsAdTypeSupported is false for every name.
    return _adsNetworksSystem ? _adsNetworksSystem->SupportedAdsTypes() : std::vector<AdsNetworks::SupportedAdsType>{};
}
std::vector<AdsNetworks::SupportedAdsNetwork> Vantor::SupportedAdsNetworks() {
    return _adsNetworksSystem ? _adsNetworksSystem->SupportedAdsNetworks()
                              : std::vector<AdsNetworks::SupportedAdsNetwork>{};
}
std::vector<AdsNetworks::SupportedAdsNetwork> Vantor::GetSupportedAdsNetworksForType(const std::string& adType) {
    return _adsNetworksSystem ? _adsNetworksSystem->GetSupportedAdsNetworksForType(adType)
                              : std::vector<AdsNetworks::SupportedAdsNetwork>{};
}
AdsNetworks::SupportedAdsNetwork Vantor::NextAdNetworkForType(int32_t adTypeId) {
    // A default-constructed entry stands for no network when the system does not exist yet.
    return _adsNetworksSystem ? _adsNetworksSystem->NextAdNetworkForType(adTypeId) : AdsNetworks::SupportedAdsNetwork{};
}
AdsNetworks::SupportedAdsNetwork Vantor::NextAdNetworkForType(const std::string& adTypeName) {
    return _adsNetworksSystem ? _adsNetworksSystem->NextAdNetworkForType(adTypeName)
                              : AdsNetworks::SupportedAdsNetwork{};
}
void Vantor::ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName) {
    // Reports made before start-up has succeeded are dropped, not queued.
    if (_adsNetworksSystem) _adsNetworksSystem->ReportAdNetworkSuccess(adTypeName, networkName);
}
void Vantor::ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName) {
    if (_adsNetworksSystem) _adsNetworksSystem->ReportAdNetworkFail(adTypeName, networkName);
}
bool Vantor::IsAdTypeSupported(const std::string& adTypeName) {
    auto types = SupportedAdsTypes();
    // Names are compared exactly, so the case must match the configuration's.
    return std::any_of(types.begin(), types.end(), [&](const auto& t) { return t.TypeName == adTypeName; });
}
bool Vantor::IsAdNetworkSupported(const std::string& networkName) {
    auto nets = SupportedAdsNetworks();
    return std::any_of(nets.begin(), nets.end(), [&](const auto& n) { return n.NetworkName == networkName; });
}

// --- content and cross-promotion ----------------------------------------------------

bool Vantor::IsContentManagerReady() { return _contentManager != nullptr; }

bool Vantor::GetAsset(const std::string& id, Content::ContentAsset& asset) {
    if (!_contentManager) {
        // Blanks the caller's asset so that a value left from an earlier call is not mistaken for
        // a result.
        asset = Content::ContentAsset{};
        return false;
    }
    return _contentManager->GetAsset(id, asset);
}

std::string Vantor::GetUrlFromFilePath(const std::string& filePath) {
    // The path is encoded before it goes into the server template. A refused path gives an empty
    // address, so callers must check for one, and the log shows at most its first 128 characters.
    auto encoded = Utils::UrlPath::EncodeRelative(filePath);
    if (!encoded) {
        Logger::Error("refused a content file path that leaves the content server: " + filePath.substr(0, 128));
        return {};
    }
    return VantorSettings::Format(
        _debugMode ? VantorSettings::TestServerPathTemplate() : VantorSettings::ProductionServerPathTemplate(),
        *encoded);
}

// The manager existing is not enough; it must also report that it is ready.
bool Vantor::CrossPromoInitialized() { return _crossPromoManager && _crossPromoManager->Ready(); }

std::shared_ptr<CrossPromo::CrossPromoData> Vantor::GetPromoData() {
    if (!_crossPromoManager) {
        Logger::Error("Couldn't access CrossPromoManager, probably Vantor is not initialized!");
        return nullptr;
    }
    return _crossPromoManager->GetPromoData();
}

void Vantor::CrossPromoAdClicked(const std::shared_ptr<CrossPromo::CrossPromoData>& data) {
    if (!_crossPromoManager) {
        Logger::Error("Couldn't access CrossPromoManager, probably Vantor is not initialized!");
        return;
    }
    _crossPromoManager->CrossPromoAdClicked(data);
}

// --- consent dialog -----------------------------------------------------------------

bool Vantor::ShowGdprWindow() {
    // Registered before the dialog is shown, so a quick press is not missed.
    NativeMessagesEvents::OnDialogPopUpButtonPressed.Add([](int32_t index) { OnDialogButtonPressed(index); });
    if (IMessagesPlatform* platform = Messages::Instance())
        platform->ShowDialog("Important", std::string(VantorSettings::GDPRMessage), "Privacy Policy", "Ok");
    return true;
}

void Vantor::OnDialogButtonPressed(int index) {
    engine::Log::Info("OnDialogButton Pressed: " + std::to_string(index));
    // Index 0 opens the privacy policy page; any other index is only logged.
    if (index == 0) engine::Application::OpenURL(VantorSettings::PrivacyPolicyURL());
}

// Creates the downloader on first use and again once the reference no longer yields one, as after
// Reset. It is a component on its own object, marked to survive scene loads when a runtime exists.
// The engine object owns it, so callers must not delete the pointer.
VantorDataDownloader* Vantor::DataDownloader() {
    if (VantorDataDownloader* d = _dataDownloader.Get()) return d;
    engine::GameObject* go = engine::GameObject::Create("[VantorDataDownloader]");
    auto* d = go->AddComponent<VantorDataDownloader>();
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->DontDestroyOnLoad(go);
    _dataDownloader = d;
    return d;
}

}  // namespace vantor
