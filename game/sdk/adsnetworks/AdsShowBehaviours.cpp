/*
 * Implements the ways of choosing the next network and the factory that picks one from the
 * metadata. The weight-ordered behaviours copy and sort the networks in Initialize, which has to
 * run before Next can answer. Two of them work on a stack taken from that sorted list, whose back
 * is the current network; failures pop it and an emptied stack is filled again. Each object keeps
 * its own position, so its answers depend on the earlier calls made to it.
 */
#include "game/sdk/adsnetworks/AdsShowBehaviours.h"

#include <algorithm>

#include "game/sdk/Vantor.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::AdsNetworks {

std::vector<AdsNetworkInfo> SortedByWeight(std::vector<AdsNetworkInfo> networks) {
    std::stable_sort(networks.begin(), networks.end(),
                     [](const AdsNetworkInfo& a, const AdsNetworkInfo& b) { return a.Weight > b.Weight; });
    return networks;
}

void AdsShowBehaviourRandom::Initialize(const std::vector<AdsNetworkInfo>& networks) {
    _networks = networks;
    // Built from the member copy, not from the caller's vector, so _networks has to be assigned
    // first.
    _randomPicker = std::make_unique<Utils::RandomWeightedPicker<AdsNetworkInfo>>(_networks);
}

std::optional<AdsNetworkInfo> AdsShowBehaviourRandom::Next() {
    if (!_randomPicker) return std::nullopt;
    return _randomPicker->Next();
}

void AdsShowBehaviourWeightIsPriority::Initialize(const std::vector<AdsNetworkInfo>& networks) {
    _networks = SortedByWeight(networks);
}

std::optional<AdsNetworkInfo> AdsShowBehaviourWeightIsPriority::Next() {
    if (_networks.empty()) return std::nullopt;
    const auto count = static_cast<int32_t>(_networks.size());
    AdsNetworkInfo answer = _networks[static_cast<size_t>(std::clamp(_currentIndex, 0, count - 1))];
    // Wraps after the last network: weights 1, 5 and 3 are served as 5, 3, 1 and then 5 again.
    if (++_currentIndex >= count) _currentIndex = 0;
    return answer;
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::Initialize(const std::vector<AdsNetworkInfo>& networks) {
    _networks = SortedByWeight(networks);
    RefillWhenNeeded();
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::RefillWhenNeeded() {
    if (_hasStack && !_networksStacks.empty()) return;
    _networksStacks = _networks;  // pushed in order: the lowest weight ends on top
    _hasStack = true;
    // A fresh stack has a new top, so the quota left over from the previous one must be replaced.
    UpdateQuota();
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::UpdateQuota() {
    if (_networksStacks.empty()) return;
    const std::string& key = _networksStacks.back().NetworkName;
    // A network without a metadata entry gets one turn per round, while an entry of 0 makes Next
    // skip it.
    _currentNetworkLeft = Vantor::HasMetadataKey(key) ? Vantor::GetMetadataValue<int32_t>(key, 0) : 1;
}

std::optional<AdsNetworkInfo> AdsShowBehaviourWeightIsPriorityAndSpecified::Next() {
    // Every network gets one look per call: when all quotas are used up or zero, the
    // call ends without an answer instead of cycling forever.
    for (size_t looked = 0; looked <= _networks.size(); ++looked) {
        RefillWhenNeeded();
        if (_networksStacks.empty()) return std::nullopt;
        if (_currentNetworkLeft > 0) {
            --_currentNetworkLeft;
            return _networksStacks.back();
        }
        _networksStacks.pop_back();
        UpdateQuota();
    }
    return std::nullopt;
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::ReportNetworkFail(const AdsNetworkInfo&) {
    if (!_networksStacks.empty()) _networksStacks.pop_back();
    // If the pop emptied the stack this does nothing and the refill sets the quota; otherwise this
    // sets it and the refill does nothing.
    UpdateQuota();
    RefillWhenNeeded();
}

void AdsShowBehaviourWeightIsPriorityAndForce::Rebuild() { _networksStacks = _networks; }

void AdsShowBehaviourWeightIsPriorityAndForce::Initialize(const std::vector<AdsNetworkInfo>& networks) {
    _networks = SortedByWeight(networks);
    Rebuild();
}

std::optional<AdsNetworkInfo> AdsShowBehaviourWeightIsPriorityAndForce::Next() {
    if (_networksStacks.empty()) Rebuild();
    if (_networksStacks.empty()) return std::nullopt;
    // The entry is not popped, so the same network is returned until a report changes the stack.
    return _networksStacks.back();
}

void AdsShowBehaviourWeightIsPriorityAndForce::ReportNetworkFail(const AdsNetworkInfo&) {
    if (!_networksStacks.empty()) _networksStacks.pop_back();
    if (_networksStacks.empty()) Rebuild();
}

void AdsShowBehaviourWeightIsPriorityAndForce::ReportNetworkSuccess(const AdsNetworkInfo&) { Rebuild(); }

std::unique_ptr<IAdsShowBehaviour> AdsShowBehaviourFactory::Create() {
    int32_t type = 0;
    const std::string key(VantorSettings::AdsBehaviourKey);
    // Without the key the type stays 0, which selects the weighted random draw, as does a number
    // not listed below.
    if (Vantor::HasMetadataKey(key)) type = Vantor::GetMetadataValue<int32_t>(key, 0);
    switch (type) {
        case 1: return std::make_unique<AdsShowBehaviourWeightIsPriority>();
        case 2: return std::make_unique<AdsShowBehaviourWeightIsPriorityAndSpecified>();
        case 3: return std::make_unique<AdsShowBehaviourWeightIsPriorityAndForce>();
        default: return std::make_unique<AdsShowBehaviourRandom>();
    }
}

}  // namespace vantor::AdsNetworks
