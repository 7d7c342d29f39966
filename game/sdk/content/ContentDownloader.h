#pragma once
// Requests asset files through the shared downloader and reports each as a ready asset.
// A few files download at once and the rest wait in a queue, so that a long content
// list neither floods the connection nor lands all its completions in one frame.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/sdk/VantorDataDownloader.h"
#include "game/sdk/content/ContentAsset.h"

namespace vantor::Content {

class ContentDownloader {
public:
    ContentDownloader();
    ~ContentDownloader();
    ContentDownloader(const ContentDownloader&) = delete;
    ContentDownloader& operator=(const ContentDownloader&) = delete;

    engine::Event<const ContentAsset&, bool> OnAssetDownloadCompleted;

    static constexpr int MAX_DOWNLOADS_AT_ONCE = 6;

    void DownloadAsset(const vantor::Config::ContentEntry& entry);
    int Running() const { return _running; }
    static ContentAsset CreateContentAsset(const vantor::Config::ContentEntry& entry, AssetBytes data);

private:
    void OnDownloadedData(const DownloadedData& downloaded);
    void StartWaiting();
    std::vector<vantor::Config::ContentEntry> _downloadingContent;
    std::deque<vantor::Config::ContentEntry> _waiting;
    int _running = 0;
    bool _starting = false;
    engine::Ref<VantorDataDownloader> _downloader;
    int _subscription = 0;
};

}  // namespace vantor::Content
