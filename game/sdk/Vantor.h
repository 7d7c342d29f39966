#pragma once
// The services SDK's single entry point: start-up (configuration, network selection,
// content cache, cross-promotion, then the ads managers), the remote metadata, ad-network
// queries, content and cross-promotion access, and the SDK's consent dialog. All state
// is process-wide and lives on the main thread.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/sdk/VantorDataDownloader.h"
#include "game/sdk/adsnetworks/SupportedAds.h"
#include "game/sdk/config/Configuration.h"
#include "game/sdk/config/ConfigurationJson.h"
#include "game/sdk/content/ContentAsset.h"

namespace vantor {

namespace AdsNetworks {
class AdsNetworksSystem;
}
namespace Content {
class ContentManager;
}
namespace CrossPromo {
class CrossPromoManager;
class CrossPromoData;
}  // namespace CrossPromo

class Vantor {
public:
    // Starts the SDK; the outcome comes through OnInitializationCompleted. Always false.
    static bool Initialize(const std::string& appKey, bool debugMode);
    static void OnDownloadConfigCompleted(const Config::DownloadConfigResult& result);

    static bool Initialized() { return _initialized; }
    static bool DebugMode() { return _debugMode; }
    static bool EnableInfoLogs();
    static void SetEnableInfoLogs(bool on);
    static bool EnableErrorLogs();
    static void SetEnableErrorLogs(bool on);
    static std::string AppKey();

    // --- metadata ---
    static bool HasMetadataKey(const std::string& key);
    static std::optional<std::string> GetMetadataValueRaw(const std::string& key);
    template <typename T>
    static T GetMetadataValue(const std::string& key, T defaultValue);
    static void SetMetadataValue(const std::string& key, const std::string& value);

    // --- ad networks ---
    static std::vector<AdsNetworks::SupportedAdsType> SupportedAdsTypes();
    static std::vector<AdsNetworks::SupportedAdsNetwork> SupportedAdsNetworks();
    static std::vector<AdsNetworks::SupportedAdsNetwork> GetSupportedAdsNetworksForType(const std::string& adType);
    static AdsNetworks::SupportedAdsNetwork NextAdNetworkForType(int32_t adTypeId);
    static AdsNetworks::SupportedAdsNetwork NextAdNetworkForType(const std::string& adTypeName);
    static void ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName);
    static void ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName);
    static bool IsAdTypeSupported(const std::string& adTypeName);
    static bool IsAdNetworkSupported(const std::string& networkName);

    // --- content and cross-promotion ---
    static bool IsContentManagerReady();
    static bool GetAsset(const std::string& id, Content::ContentAsset& asset);
    // The content server address of a file path from the configuration, or the empty
    // text when the path could leave the server's base (see UrlPath).
    static std::string GetUrlFromFilePath(const std::string& filePath);
    static bool CrossPromoInitialized();
    static std::shared_ptr<CrossPromo::CrossPromoData> GetPromoData();
    static void CrossPromoAdClicked(const std::shared_ptr<CrossPromo::CrossPromoData>& data);

    static bool ShowGdprWindow();
    static void OnDialogButtonPressed(int index);

    static VantorDataDownloader* DataDownloader();

    static engine::Event<bool>& OnInitializationCompleted();
    static engine::Event<>& OnContentDownloaded();
    static engine::Event<>& OnCrossPromoReady();

    // The configuration in use (null before the first result); for diagnostics and tests.
    static std::shared_ptr<Config::Configuration> CurrentConfiguration() { return _configuration; }
    // Back to a fresh process: facade, configuration download, ads managers (tests).
    static void Reset();

private:
    static std::optional<int32_t> MetadataInt(const std::string& key, int32_t defaultValue);
    static inline std::shared_ptr<Config::Configuration> _configuration;
    static inline std::shared_ptr<AdsNetworks::AdsNetworksSystem> _adsNetworksSystem;
    static inline std::shared_ptr<Content::ContentManager> _contentManager;
    static inline std::shared_ptr<CrossPromo::CrossPromoManager> _crossPromoManager;
    static inline bool _initialized = false;
    static inline bool _debugMode = false;
    static inline engine::Ref<VantorDataDownloader> _dataDownloader;
};

template <typename T>
T Vantor::GetMetadataValue(const std::string& key, T defaultValue) {
    if constexpr (std::is_same_v<T, std::string>) {
        auto raw = GetMetadataValueRaw(key);
        return raw ? *raw : defaultValue;
    } else {
        static_assert(std::is_same_v<T, int32_t>, "metadata is read as integers or text");
        return *MetadataInt(key, defaultValue);
    }
}

}  // namespace vantor
