#include "game/sdk/content/ContentDownloader.h"

#include <algorithm>

#include "game/sdk/Vantor.h"
#include "game/sdk/utils/Logger.h"

namespace vantor::Content {

using vantor::Config::ContentEntry;
using vantor::Config::ContentType;
using vantor::Utils::Logger;

ContentDownloader::ContentDownloader() {
    OnAssetDownloadCompleted.Add([](const ContentAsset&, bool) {});
    VantorDataDownloader* d = Vantor::DataDownloader();
    _downloader = d;
    _subscription = d->OnDataDownloadCompleted.Add([this](const DownloadedData& data) { OnDownloadedData(data); });
}

ContentDownloader::~ContentDownloader() {
    if (VantorDataDownloader* d = _downloader.Get()) d->OnDataDownloadCompleted.Remove(_subscription);
}

ContentAsset ContentDownloader::CreateContentAsset(const ContentEntry& entry, AssetBytes data) {
    ContentAsset a;
    a.Id = entry.Name;
    a.Type = entry.Type;
    a.FilePath = entry.FilePath;
    a.Bytes = std::move(data);
    a.FileTimestamp = entry.FileTimestamp;
    a.MetaTimestamp = entry.MetaTimestamp;
    a.TargetUrl = entry.Url;
    a.ShowLimit = entry.Limit;
    a.ValidTo = entry.ValidTo;
    return a;
}

void ContentDownloader::DownloadAsset(const ContentEntry& entry) {
    if (entry.Type == ContentType::Video) {
        // Videos are streamed by their consumer from the content server; only the
        // record is cached.
        OnAssetDownloadCompleted.Invoke(CreateContentAsset(entry, std::nullopt), true);
        return;
    }
    _waiting.push_back(entry);
    StartWaiting();
}

void ContentDownloader::StartWaiting() {
    // A download can complete inside Download (a refused address); its completion starts
    // the next one through this loop, not by recursion.
    if (_starting) return;
    _starting = true;
    while (_running < MAX_DOWNLOADS_AT_ONCE && !_waiting.empty()) {
        ContentEntry entry = std::move(_waiting.front());
        _waiting.pop_front();
        _downloadingContent.push_back(entry);
        ++_running;
        if (VantorDataDownloader* d = _downloader.Get())
            d->Download(entry.Name, Vantor::GetUrlFromFilePath(entry.FilePath));
    }
    _starting = false;
}

void ContentDownloader::OnDownloadedData(const DownloadedData& downloaded) {
    // The downloader is shared: completions of downloads this cache never asked for
    // would otherwise count against its pending files or be stored under an empty id.
    const bool ours = std::any_of(_downloadingContent.begin(), _downloadingContent.end(),
                                  [&](const ContentEntry& e) { return e.Name == downloaded.DataId; });
    if (!ours) return;
    --_running;
    if (!downloaded.Success || !downloaded.Data) {
        Logger::Error("Failed while downloading file");
        OnAssetDownloadCompleted.Invoke(ContentAsset{}, false);
        StartWaiting();
        return;
    }
    Logger::Info("Downloaded " + std::to_string(downloaded.Data->size()) + " bytes");
    ContentEntry entry;
    for (const auto& e : _downloadingContent)
        if (e.Name == downloaded.DataId) {
            entry = e;
            break;
        }
    OnAssetDownloadCompleted.Invoke(CreateContentAsset(entry, downloaded.Data), true);
    StartWaiting();
}

}  // namespace vantor::Content
