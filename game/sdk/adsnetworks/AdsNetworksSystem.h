/*
 * The lookup state is built in the constructor and no method adds or removes groups afterwards.
 * Callers may use a type's id or its name; the name is resolved to a group first, and an unknown
 * one is logged and yields an empty answer or drops the report.
 */
#pragma once
// Groups the configured networks by ad type and answers which network serves the next
// ad of a type.
#include <string>
#include <vector>

#include "game/sdk/adsnetworks/AdsNetworksGroup.h"
#include "game/sdk/adsnetworks/SupportedAds.h"

namespace vantor::AdsNetworks {

class AdsNetworksSystem {
public:
    explicit AdsNetworksSystem(const std::vector<AdsNetworkInfo>& networks);

    const std::vector<SupportedAdsType>& SupportedAdsTypes() const { return _supportedAdsTypes; }
    const std::vector<SupportedAdsNetwork>& SupportedAdsNetworks() const { return _supportedAdsNetworks; }
    SupportedAdsNetwork NextAdNetworkForType(int32_t adTypeId);
    SupportedAdsNetwork NextAdNetworkForType(const std::string& adTypeName);
    std::vector<SupportedAdsNetwork> GetSupportedAdsNetworksForType(const std::string& adTypeName) const;
    void ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName);
    void ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName);

private:
    AdsNetworksGroup* GroupByName(const std::string& adTypeName);
    // One per distinct type id, in order of first appearance; GroupByName hands out pointers into
    // it.
    std::vector<AdsNetworksGroup> _groups;
    std::vector<AdsNetworkInfo> _allNetworks;
    std::vector<SupportedAdsType> _supportedAdsTypes;
    std::vector<SupportedAdsNetwork> _supportedAdsNetworks;
};

}  // namespace vantor::AdsNetworks
