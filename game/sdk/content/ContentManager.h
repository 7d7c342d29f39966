#pragma once
// Keeps the configured promotional assets cached across runs: drops what the
// configuration no longer lists, refreshes metadata, downloads missing or outdated
// files, then announces that the content is ready.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "game/sdk/content/ContentDownloader.h"
#include "game/sdk/content/LocalContent.h"

namespace vantor::Content {

class ContentManager {
public:
    explicit ContentManager(std::optional<std::vector<vantor::Config::ContentEntry>> content);
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    void Process();
    bool GetAsset(const std::string& id, ContentAsset& asset) const { return _localContent->GetAsset(id, asset); }
    std::vector<ContentAsset> GetAllAssets() const { return _localContent->GetAllAssets(); }
    bool IsReady() const { return _isReady; }

    engine::Event<> OnContentDownloaded;

private:
    void OnAssetDownloadCompleted(const ContentAsset& asset, bool success);
    std::optional<std::vector<vantor::Config::ContentEntry>> _content;
    std::unique_ptr<ContentDownloader> _downloader;
    std::unique_ptr<LocalContent> _localContent;
    bool _isReady = false;
    int32_t _assetsToDownloadCount = 0;
    bool _subscribed = false;
};

}  // namespace vantor::Content
