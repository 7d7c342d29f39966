/*
 * Plain value records that ConfigurationParser fills from the document's texts and the ad and
 * content code reads. They check nothing themselves: ranges and formats are settled during
 * parsing. The defaults stand for members the document did not supply.
 */
#pragma once
// The in-memory remote configuration and its records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/utils/IWeighted.h"

namespace vantor::Config {

enum class ContentType : int32_t { Unknown = 0, Image = 1, Gif = 2, Video = 3 };

const char* ContentTypeName(ContentType type);

// One network serving one ad type, so a network with two types appears as two records with the
// same Id. IWeighted is what exposes the weight to generic code such as the weighted picker.
struct AdsNetworkInfo : public vantor::Utils::IWeighted {
    int32_t Id = 0;
    int32_t TypeId = 0;
    std::string NetworkName;
    std::string TypeName;
    double Weight = 0.0;

    double GetWeight() const override { return Weight; }
    // Needed because the constructor below suppresses the implicit one, and the parser creates
    // default records before filling them.
    AdsNetworkInfo() = default;
    AdsNetworkInfo(int32_t id, int32_t typeId, std::string networkName, std::string typeName, double weight)
        : Id(id), TypeId(typeId), NetworkName(std::move(networkName)), TypeName(std::move(typeName)), Weight(weight) {}
};

// A number of 0 can mean that the document left the member out.
struct ContentEntry {
    std::string Name;
    ContentType Type = ContentType::Unknown;
    std::string FilePath;
    int64_t ValidTo = 0;
    int32_t Limit = 0;
    std::string Url;
    int64_t MetaTimestamp = 0;
    int64_t FileTimestamp = 0;
};

struct MetadataEntry {
    std::string Key;
    std::string Value;
    MetadataEntry() = default;
    MetadataEntry(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
};

// Arrays are optional: a new configuration has none, which differs from an empty one.
class Configuration {
public:
    std::string ApplicationKey;
    int64_t ConfigurationTimestamp = 0;
    int64_t AdsNetworksTimestamp = 0;
    int64_t ContentTimestamp = 0;
    int64_t MetadataTimestamp = 0;
    std::optional<std::vector<AdsNetworkInfo>> AdsNetworks;
    std::optional<std::vector<ContentEntry>> Content;
    std::optional<std::vector<MetadataEntry>> Metadata;
};

}  // namespace vantor::Config
