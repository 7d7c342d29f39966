#pragma once
// The networks of one ad type with their own show behaviour. Copies share the lists and
// the behaviour.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/adsnetworks/IAdsShowBehaviour.h"
#include "game/sdk/adsnetworks/SupportedAds.h"

namespace vantor::AdsNetworks {

struct AdsNetworksGroup {
    int32_t TypeId = 0;
    std::string TypeName;
    std::shared_ptr<std::vector<AdsNetworkInfo>> Networks = std::make_shared<std::vector<AdsNetworkInfo>>();
    std::shared_ptr<IAdsShowBehaviour> _showBehaviour;
    std::shared_ptr<std::vector<SupportedAdsNetwork>> CachedNetworks =
        std::make_shared<std::vector<SupportedAdsNetwork>>();

    void FinalizeInitialization();
    std::optional<AdsNetworkInfo> Next();
    void ReportNetworkSuccess(const std::string& networkName);
    void ReportNetworkFail(const std::string& networkName);
};

}  // namespace vantor::AdsNetworks
