#pragma once
// One cached promotional asset, as kept in the content index file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/config/Configuration.h"

namespace vantor::Content {

// A file's bytes, or none (videos). Shared and never changed once made, so that copies of
// the cache (the index writer's snapshots) do not copy every file.
class AssetBytes {
public:
    AssetBytes() = default;
    AssetBytes(std::nullopt_t) {}
    AssetBytes(std::vector<uint8_t> bytes) : _bytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}
    AssetBytes(std::optional<std::vector<uint8_t>> bytes) {
        if (bytes) _bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    }
    AssetBytes(std::shared_ptr<const std::vector<uint8_t>> bytes) : _bytes(std::move(bytes)) {}
    explicit operator bool() const { return _bytes != nullptr; }
    bool has_value() const { return _bytes != nullptr; }
    const std::vector<uint8_t>& operator*() const { return *_bytes; }
    const std::vector<uint8_t>* operator->() const { return _bytes.get(); }
    size_t size() const { return _bytes ? _bytes->size() : 0; }

    friend bool operator==(const AssetBytes& a, const AssetBytes& b) {
        if (!a._bytes || !b._bytes) return a._bytes == b._bytes;
        return a._bytes == b._bytes || *a._bytes == *b._bytes;
    }
    friend bool operator==(const AssetBytes& a, const std::vector<uint8_t>& b) { return a._bytes && *a._bytes == b; }

private:
    std::shared_ptr<const std::vector<uint8_t>> _bytes;
};

struct ContentAsset {
    std::string Id;
    vantor::Config::ContentType Type = vantor::Config::ContentType::Unknown;
    std::string FilePath;
    AssetBytes Bytes;  // none for videos
    int64_t FileTimestamp = 0;
    int64_t MetaTimestamp = 0;
    std::string TargetUrl;
    int32_t ShowLimit = 0;
    int64_t ValidTo = 0;

    bool operator==(const ContentAsset&) const = default;
};

}  // namespace vantor::Content
