/*
 * Runs one configuration fetch through the shared downloader. DownloadFromUrl subscribes and
 * starts the request; the completion handler picks out its own result, turns the text into a
 * document, unsubscribes and raises OnDownloadConfigCompleted. The subscription and the accepted
 * text are kept in file-level variables with room for one fetch at a time.
 */
#include "game/sdk/config/ConfigurationDownloader.h"

#include "engine/io/JsonRecord.h"
#include "game/sdk/Vantor.h"
#include "game/sdk/config/ConfigurationBackup.h"
#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Config {

using vantor::Utils::Logger;

namespace {
int g_subscription = 0;
engine::Ref<VantorDataDownloader> g_subscribedTo;
std::optional<std::string> g_downloadedCopy;  // accepted by the reader, not yet parsed

engine::Event<const DownloadConfigResult&> MakeEvent() {
    engine::Event<const DownloadConfigResult&> e;
    e.Add([](const DownloadConfigResult&) {});
    return e;
}
}  // namespace

engine::Event<const DownloadConfigResult&>& ConfigurationDownloader::OnDownloadConfigCompleted() {
    static engine::Event<const DownloadConfigResult&> e = MakeEvent();
    return e;
}

void ConfigurationDownloader::Reset() {
    // Replacing the event also drops the listeners added so far.
    OnDownloadConfigCompleted() = MakeEvent();
    g_subscription = 0;
    g_subscribedTo = nullptr;
    g_downloadedCopy.reset();
}

void ConfigurationDownloader::Download(const std::string& appKey) {
    // The key is a secret of the build; the address and the echoed document carry it.
    Logger::AddSecret(appKey);
    DownloadFromUrl(VantorSettings::Format(VantorSettings::ConfigUrlTemplate(), appKey));
}

void ConfigurationDownloader::DownloadFromUrl(const std::string& url) {
    VantorDataDownloader* downloader = Vantor::DataDownloader();
    // Subscribed before the request starts, since a download can complete inside the Download call
    // itself.
    g_subscription = downloader->OnDataDownloadCompleted.Add(&ConfigurationDownloader::OnDownloadCompleted);
    g_subscribedTo = downloader;
    downloader->Download(DATA_ID, url);
}

void ConfigurationDownloader::OnDownloadCompleted(const DownloadedData& downloaded) {
    // Content files arrive through the same downloader and event.
    if (downloaded.DataId != DATA_ID) return;
    ConfigurationJson doc;
    bool success;
    if (downloaded.Success && downloaded.Data) {
        std::string text(downloaded.Data->begin(), downloaded.Data->end());
        success = LoadJson(text, doc, true);
    } else {
        Logger::Info("Couldn't download config file, trying to reach a backup");
        // No backup is requested here, because this text already comes from the store.
        success = LoadJson(ConfigurationBackup::GetLastSavedConfig(), doc, false);
    }
    DownloadConfigResult result;
    result.Success = success;
    if (success) result.ConfigurationJson = doc;
    // Unsubscribing before the result is announced keeps this removal from touching a subscription
    // that a listener makes by starting another fetch.
    if (VantorDataDownloader* d = g_subscribedTo.Get()) d->OnDataDownloadCompleted.Remove(g_subscription);
    g_subscribedTo = nullptr;
    OnDownloadConfigCompleted().Invoke(result);
}

bool ConfigurationDownloader::LoadJson(const std::string& json, ConfigurationJson& configJson, bool doBackup) {
    configJson = ConfigurationJson{};
    if (json.empty()) return false;
    std::string error;
    // Parsing into a local leaves the caller's document empty, not half filled, when the text is
    // rejected.
    ConfigurationJson parsed;
    if (!engine::io::JsonUtility::FromJsonOverwrite(json, parsed, &error)) {
        Logger::Error(error);
        return false;
    }
    if (doBackup) g_downloadedCopy = json;
    configJson = std::move(parsed);
    return true;
}

void ConfigurationDownloader::KeepDownloadedCopy() {
    if (!g_downloadedCopy) return;
    ConfigurationBackup::SubmitConfig(*g_downloadedCopy);
    // Cleared after storing, so a second call writes nothing.
    g_downloadedCopy.reset();
}

}  // namespace vantor::Config
