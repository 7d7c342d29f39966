#pragma once
// One cached promotional asset, as kept in the content index file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/config/Configuration.h"

namespace vantor::Content {

struct ContentAsset {
    std::string Id;
    vantor::Config::ContentType Type = vantor::Config::ContentType::Unknown;
    std::string FilePath;
    std::optional<std::vector<uint8_t>> Bytes;  // none for videos
    int64_t FileTimestamp = 0;
    int64_t MetaTimestamp = 0;
    std::string TargetUrl;
    int32_t ShowLimit = 0;
    int64_t ValidTo = 0;

    bool operator==(const ContentAsset&) const = default;
};

}  // namespace vantor::Content
