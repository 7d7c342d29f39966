#pragma once
// Requests asset files through the shared downloader and reports each as a ready asset.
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

    void DownloadAsset(const vantor::Config::ContentEntry& entry);
    static ContentAsset CreateContentAsset(const vantor::Config::ContentEntry& entry,
                                           std::optional<std::vector<uint8_t>> data);

private:
    void OnDownloadedData(const DownloadedData& downloaded);
    std::vector<vantor::Config::ContentEntry> _downloadingContent;
    engine::Ref<VantorDataDownloader> _downloader;
    int _subscription = 0;
};

}  // namespace vantor::Content
