#pragma once
// The four show behaviours selected by the metadata value "show_type".
#include <memory>
#include <optional>
#include <vector>

#include "game/sdk/adsnetworks/IAdsShowBehaviour.h"
#include "game/sdk/utils/RandomWeightedPicker.h"

namespace vantor::AdsNetworks {

// Networks by weight, highest first; equal weights keep their configuration order.
std::vector<AdsNetworkInfo> SortedByWeight(std::vector<AdsNetworkInfo> networks);

// 0 and default: an independent weighted draw every time.
class AdsShowBehaviourRandom : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const AdsNetworkInfo&) override {}
    void ReportNetworkFail(const AdsNetworkInfo&) override {}
    std::optional<AdsNetworkInfo> Next() override;

private:
    std::vector<AdsNetworkInfo> _networks;
    std::unique_ptr<Utils::RandomWeightedPicker<AdsNetworkInfo>> _randomPicker;
};

// 1: rotation through all networks, highest weight first.
class AdsShowBehaviourWeightIsPriority : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const AdsNetworkInfo&) override {}
    void ReportNetworkFail(const AdsNetworkInfo&) override {}
    std::optional<AdsNetworkInfo> Next() override;

private:
    std::vector<AdsNetworkInfo> _networks;
    int32_t _currentIndex = 0;
};

// 2: each network a number of times set in the metadata under its name, lowest weight
// first; a failure moves on to the next network at once.
class AdsShowBehaviourWeightIsPriorityAndSpecified : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const AdsNetworkInfo&) override {}
    void ReportNetworkFail(const AdsNetworkInfo& network) override;
    std::optional<AdsNetworkInfo> Next() override;

private:
    void RefillWhenNeeded();
    void UpdateQuota();
    std::vector<AdsNetworkInfo> _networks;
    int32_t _currentNetworkLeft = 0;
    std::vector<AdsNetworkInfo> _networksStacks;  // top = back
    bool _hasStack = false;
};

// 3: stay with a network until it fails; a success returns to the lowest weight.
class AdsShowBehaviourWeightIsPriorityAndForce : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const AdsNetworkInfo& network) override;
    void ReportNetworkFail(const AdsNetworkInfo& network) override;
    std::optional<AdsNetworkInfo> Next() override;

private:
    void Rebuild();
    std::vector<AdsNetworkInfo> _networks;
    std::vector<AdsNetworkInfo> _networksStacks;  // top = back
};

class AdsShowBehaviourFactory {
public:
    static std::unique_ptr<IAdsShowBehaviour> Create();
};

}  // namespace vantor::AdsNetworks
