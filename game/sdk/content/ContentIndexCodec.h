#pragma once
// The content index file's object graph in MS-NRBF: a generic list of ContentAsset
// records (members _items, _size, _version), each asset with its members in a fixed
// order and its type as the enumeration vantor.Config.ContentType. Decoding matches the
// graph shape exactly; nothing is created from names in the file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/io/nrbf/NrbfReader.h"
#include "game/sdk/content/ContentAsset.h"

namespace vantor::Content {

class ContentIndexCodec {
public:
    static constexpr const char* LIBRARY_NAME = "Stencil.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr const char* ASSET_CLASS = "vantor.Content.ContentAsset";
    static constexpr const char* TYPE_CLASS = "vantor.Config.ContentType";

    enum class Result { Ok, NotAssetList, Malformed };

    // What the writer may write and the reader accepts: one set of limits, so that no
    // stored index is refused on the next launch.
    static const engine::nrbf::ReadLimits& Limits();
    // An upper bound of what one asset adds to an encoded index.
    struct Cost {
        uint64_t Bytes = 0;
        uint64_t Records = 0;
        size_t LongestString = 0;
        Cost& operator+=(const Cost& o);
    };
    static Cost CostOf(const ContentAsset& asset);
    // Empty when a list of `count` assets costing `total` encodes within the limits;
    // otherwise what breaks them.
    static std::string OverLimits(const Cost& total, size_t count);

    static std::vector<uint8_t> Encode(const std::vector<ContentAsset>& assets, int32_t version = 0);
    // Ok: `assets` holds the list. NotAssetList: a readable stream whose root is something
    // else. Malformed: not a readable stream or a damaged asset list; `error` says why.
    static Result Decode(std::span<const uint8_t> bytes, std::vector<ContentAsset>& assets, std::string& error);
    // The list's capacity for a count (grows by doubling from 4, as generic lists do).
    static int32_t CapacityFor(size_t count);
};

}  // namespace vantor::Content
