#pragma once
#include <optional>
#include <vector>

#include "game/sdk/config/Configuration.h"

namespace vantor::AdsNetworks {

using vantor::Config::AdsNetworkInfo;

// How a group picks the network for its next ad. Next() is empty when it has no answer.
class IAdsShowBehaviour {
public:
    virtual ~IAdsShowBehaviour() = default;
    virtual void Initialize(const std::vector<AdsNetworkInfo>& networks) = 0;
    virtual void ReportNetworkSuccess(const AdsNetworkInfo& network) = 0;
    virtual void ReportNetworkFail(const AdsNetworkInfo& network) = 0;
    virtual std::optional<AdsNetworkInfo> Next() = 0;
};

}  // namespace vantor::AdsNetworks
