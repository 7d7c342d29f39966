/*
 * Compares each configured entry with the cached asset of the same name and downloads it,
 * refreshes its metadata or leaves it alone. Process prunes the cache first; each completion then
 * stores a successful asset and lowers a counter, and the last one raises OnContentDownloaded,
 * which sets the ready flag. With nothing to download, that event fires before Process returns.
 */
#include "game/sdk/content/ContentManager.h"

#include "game/sdk/utils/Logger.h"

namespace vantor::Content {

using vantor::Config::ContentEntry;
using vantor::Utils::Logger;

ContentManager::ContentManager(std::optional<std::vector<ContentEntry>> content) : _content(std::move(content)) {
    OnContentDownloaded.Add([] {});
    OnContentDownloaded.Add([this] { _isReady = true; });
    _downloader = std::make_unique<ContentDownloader>();
    _localContent = std::make_unique<LocalContent>();
}

void ContentManager::Process() {
    _localContent->UpdateAssetsExistance(_content);
    if (!_content) {
        OnContentDownloaded.Invoke();
        return;
    }
    std::vector<ContentEntry> queued;
    for (const auto& entry : *_content) {
        const ContentAsset* local = nullptr;
        for (const auto& a : _localContent->Assets())
            if (a.Id == entry.Name) {
                local = &a;
                break;
            }
        // A newer file wins over newer metadata, because the download brings both. With equal file
        // stamps and metadata 5 against 7, the cached bytes are kept.
        if (!local || local->FileTimestamp < entry.FileTimestamp)
            queued.push_back(entry);
        else if (local->MetaTimestamp < entry.MetaTimestamp)
            _localContent->UpdateAssetMetadata(entry);
    }
    if (queued.empty()) {
        OnContentDownloaded.Invoke();
        return;
    }
    // Set before the first request, so that a completion arriving early finds the full count.
    _assetsToDownloadCount = static_cast<int32_t>(queued.size());
    Logger::Info("Downloading " + std::to_string(queued.size()));
    // A second handler from a repeated Process would count each completion twice.
    if (!_subscribed) {
        _downloader->OnAssetDownloadCompleted.Add(
            [this](const ContentAsset& asset, bool success) { OnAssetDownloadCompleted(asset, success); });
        _subscribed = true;
    }
    for (const auto& entry : queued) _downloader->DownloadAsset(entry);
}

void ContentManager::OnAssetDownloadCompleted(const ContentAsset& asset, bool success) {
    if (success) _localContent->SaveAsset(asset);
    // Failed downloads count too, so one bad file can't hold back readiness.
    if (_assetsToDownloadCount-- == 1) OnContentDownloaded.Invoke();
}

}  // namespace vantor::Content
