#pragma once
// The cached assets and their index file in the persistent data folder. The whole list,
// file bytes included, is held in memory and the file is rewritten after each change.
#include <filesystem>
#include <string>
#include <vector>

#include "game/sdk/config/Configuration.h"
#include "game/sdk/content/ContentAsset.h"

namespace vantor::Content {

class LocalContent {
public:
    LocalContent();

    const std::vector<ContentAsset>& Assets() const { return _assets; }
    static std::filesystem::path FilePath();

    void SaveAsset(const ContentAsset& asset);
    bool GetAsset(const std::string& id, ContentAsset& asset) const;
    std::vector<ContentAsset> GetAllAssets() const { return _assets; }
    void UpdateAssetMetadata(const vantor::Config::ContentEntry& entry);
    // Drops every asset that no entry names (all of them without an entry list); saves.
    void UpdateAssetsExistance(const std::optional<std::vector<vantor::Config::ContentEntry>>& entries);
    // False when the file could not be written; the list in memory stays usable.
    bool Save();
    void LoadLocalFiles();

private:
    std::vector<ContentAsset> _assets;
    int32_t _version = 0;
};

}  // namespace vantor::Content
