/*
 * Holds the asset list in memory and mirrors it to the index file. The constructor sets up the
 * writer, then loads the file; later changes alter the list and call Save, which marks the writer
 * dirty so that it takes a snapshot and encodes it. An asset that is added or changed first passes
 * OverLimits, which prices the whole list as it would become, and is refused if the index would
 * grow too large.
 */
#include "game/sdk/content/LocalContent.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/FrameTrace.h"
#include "engine/io/File.h"
#include "game/sdk/content/ContentIndexCodec.h"
#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Content {

using vantor::Utils::Logger;

std::filesystem::path LocalContent::FilePath() {
    return engine::Application::PersistentDataPath() / std::string(VantorSettings::LocalAssetsFileName);
}

LocalContent::LocalContent() {
    // The outer function copies the list and version, and the inner one encodes that copy without
    // touching this object. The writer is the last member, so it is destroyed before the list its
    // callback reads.
    _writer = std::make_unique<engine::io::BackgroundFileWriter>(
        FilePath(),
        [this] {
            // The snapshot shares the file bytes; the worker encodes it on its own.
            return [assets = _assets, version = _version] { return ContentIndexCodec::Encode(assets, version); };
        },
        [](const std::string& error) { Logger::Error("Couldn't save local content: " + error); });
    LoadLocalFiles();
    for (const auto& a : _assets) {
        Logger::Info("Asset id: " + a.Id);
        Logger::Info(std::string("Asset type: ") + vantor::Config::ContentTypeName(a.Type));
        Logger::Info("Asset file path: " + a.FilePath);
        Logger::Info("Asset bytes count: " + std::to_string(a.Bytes ? a.Bytes->size() : 0));
        Logger::Info("Asset timestamp: " + std::to_string(a.FileTimestamp));
        Logger::Info("Asset target url: " + a.TargetUrl);
        Logger::Info("Asset show limit: " + std::to_string(a.ShowLimit));
    }
}

// A missing file is a normal first run. After a read or decode failure the list stays as it was,
// which at construction means empty, and the error is logged.
void LocalContent::LoadLocalFiles() {
    const auto path = FilePath();
    if (!engine::io::File::Exists(path)) return;
    std::string data, error;
    // Reads under the same size limit the decoder uses, so an oversized file is turned down before
    // it is parsed.
    if (!engine::io::File::ReadAll(path, data, &error, ContentIndexCodec::Limits().MaxInputBytes)) {
        Logger::Error("Couldn't deserialize local content: " + error);
        return;
    }
    std::vector<ContentAsset> loaded;
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    switch (ContentIndexCodec::Decode(bytes, loaded, error)) {
        case ContentIndexCodec::Result::Ok:
            // The version stored in the file is not taken over; the counter starts from 0 in each
            // run.
            _assets = std::move(loaded);
            Logger::Info("Loaded " + std::to_string(_assets.size()) + " assets from " + path.string());
            break;
        case ContentIndexCodec::Result::NotAssetList:
            Logger::Error("Couldn't load assets from " + path.string());
            break;
        case ContentIndexCodec::Result::Malformed: Logger::Error("Couldn't deserialize local content: " + error); break;
    }
}

// The version goes up before the writer is marked, so that the snapshot carries the new number.
void LocalContent::Save() {
    ++_version;
    // Replaced through a temporary file: a crash mid-write leaves the previous index.
    _writer->MarkDirty();
}

void LocalContent::Flush() { _writer->Flush(); }

int LocalContent::WritesStarted() const { return _writer->WritesStarted(); }

// The new asset stands in for the one in its slot, whose own cost is left out. A slot equal to the
// list size means an append: with 4 assets, slot 2 is priced as 4 assets, and slot 4 as 5, which
// also raises the capacity to 8.
std::string LocalContent::OverLimits(const ContentAsset& asset, size_t slot) const {
    ContentIndexCodec::Cost total = ContentIndexCodec::CostOf(asset);
    for (size_t i = 0; i < _assets.size(); ++i)
        if (i != slot) total += ContentIndexCodec::CostOf(_assets[i]);
    return ContentIndexCodec::OverLimits(total, slot < _assets.size() ? _assets.size() : _assets.size() + 1);
}

// Replaces the asset with the same id or appends a new one, so ids stay unique here. When the
// asset is refused, an older copy under that id stays in place.
void LocalContent::SaveAsset(const ContentAsset& asset) {
    engine::FrameTrace::Scope mark("content stored");
    Logger::Info("Saving: " + asset.Id);
    auto it = std::find_if(_assets.begin(), _assets.end(), [&](const ContentAsset& a) { return a.Id == asset.Id; });
    // When nothing was found this equals the list size, which OverLimits takes as an append.
    const auto slot = static_cast<size_t>(it - _assets.begin());
    // Stored, it would make an index the next launch refuses, and every launch would
    // download everything again.
    if (std::string why = OverLimits(asset, slot); !why.empty()) {
        Logger::Error("Not storing " + asset.Id + ": " + why);
        return;
    }
    if (it != _assets.end())
        *it = asset;
    else
        _assets.push_back(asset);
    Save();
}

// On a miss the output is reset to a blank asset, so a caller can't go on with stale contents.
bool LocalContent::GetAsset(const std::string& id, ContentAsset& asset) const {
    for (const auto& a : _assets)
        if (a.Id == id) {
            asset = a;
            return true;
        }
    Logger::Error("Couldn't find an asset: " + id);
    asset = ContentAsset{};
    return false;
}

// Takes everything but the id and the file bytes from the entry. An unknown name is ignored, since
// there are no bytes to attach the metadata to.
void LocalContent::UpdateAssetMetadata(const vantor::Config::ContentEntry& entry) {
    auto it = std::find_if(_assets.begin(), _assets.end(), [&](const ContentAsset& a) { return a.Id == entry.Name; });
    if (it == _assets.end()) return;
    ContentAsset updated;
    updated.Id = it->Id;
    updated.Bytes = it->Bytes;
    updated.Type = entry.Type;
    updated.FilePath = entry.FilePath;
    updated.FileTimestamp = entry.FileTimestamp;
    updated.MetaTimestamp = entry.MetaTimestamp;
    updated.TargetUrl = entry.Url;
    updated.ShowLimit = entry.Limit;
    updated.ValidTo = entry.ValidTo;
    // Metadata alone can break the limits, for instance through a longer target text, so the
    // change is built aside and the cached asset stays untouched if it is refused.
    if (std::string why = OverLimits(updated, static_cast<size_t>(it - _assets.begin())); !why.empty()) {
        Logger::Error("Not storing " + updated.Id + ": " + why);
        return;
    }
    *it = std::move(updated);
    Save();
}

void LocalContent::UpdateAssetsExistance(const std::optional<std::vector<vantor::Config::ContentEntry>>& entries) {
    // Runs from the end so that an erase shifts just the assets already visited. The index is
    // tested before it is lowered, so the unsigned value ends the loop at 0 without wrapping into
    // the body.
    for (size_t i = _assets.size(); i-- > 0;) {
        bool listed = entries &&
                      std::any_of(entries->begin(), entries->end(),
                                  [&](const vantor::Config::ContentEntry& e) { return e.Name == _assets[i].Id; });
        if (!listed) _assets.erase(_assets.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Save();
}

}  // namespace vantor::Content
