#pragma once
// The cached assets and their index file in the persistent data folder. The whole list,
// file bytes included, is held in memory; changes are written by a background writer,
// one write at a time, coalesced, so storing many downloads never stalls a frame.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/BackgroundFileWriter.h"

#include "game/sdk/config/Configuration.h"
#include "game/sdk/content/ContentAsset.h"

namespace vantor::Content {

class LocalContent {
public:
    LocalContent();

    const std::vector<ContentAsset>& Assets() const { return _assets; }
    static std::filesystem::path FilePath();

    LocalContent(const LocalContent&) = delete;
    LocalContent& operator=(const LocalContent&) = delete;

    // Not stored (with an error line) when the index could no longer be read back with it.
    void SaveAsset(const ContentAsset& asset);
    bool GetAsset(const std::string& id, ContentAsset& asset) const;
    std::vector<ContentAsset> GetAllAssets() const { return _assets; }
    void UpdateAssetMetadata(const vantor::Config::ContentEntry& entry);
    // Drops every asset that no entry names (all of them without an entry list); saves.
    void UpdateAssetsExistance(const std::optional<std::vector<vantor::Config::ContentEntry>>& entries);
    // Queues a write of the whole list; a failed write is logged and the list in memory
    // stays usable.
    void Save();
    // Waits until the file holds every change made so far.
    void Flush();
    int WritesStarted() const;
    void LoadLocalFiles();

private:
    // Empty when the list with `asset` in slot `slot` (or appended) still fits the index.
    std::string OverLimits(const ContentAsset& asset, size_t slot) const;

    std::vector<ContentAsset> _assets;
    int32_t _version = 0;
    std::unique_ptr<engine::io::BackgroundFileWriter> _writer;
};

}  // namespace vantor::Content
