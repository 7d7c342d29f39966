/*
 * Small value records that carry ad type and network identities to callers without weights;
 * equality compares both members.
 */
#pragma once
#include <cstdint>
#include <string>

namespace vantor::AdsNetworks {

struct SupportedAdsType {
    int32_t TypeId = 0;
    std::string TypeName;
    bool operator==(const SupportedAdsType&) const = default;
};

// (−1, "") means no network.
struct SupportedAdsNetwork {
    int32_t NetworkId = -1;
    std::string NetworkName;
    bool operator==(const SupportedAdsNetwork&) const = default;
};

}  // namespace vantor::AdsNetworks
