/*
 * Builds the ad type groups once from the configured network list and then routes calls to them.
 * The constructor gives each group its own show behaviour and derives the lists of supported types
 * and networks. Later calls find a group by id or name and pass the request, or the success or
 * failure report, on to it.
 */
#include "game/sdk/adsnetworks/AdsNetworksSystem.h"

#include <algorithm>

#include "game/sdk/adsnetworks/AdsShowBehaviours.h"
#include "game/sdk/utils/Logger.h"

namespace vantor::AdsNetworks {

using vantor::Utils::Logger;

AdsNetworksSystem::AdsNetworksSystem(const std::vector<AdsNetworkInfo>& networks) {
    for (const auto& n : networks) {
        auto it = std::find_if(_groups.begin(), _groups.end(),
                               [&](const AdsNetworksGroup& g) { return g.TypeId == n.TypeId; });
        if (it == _groups.end()) {
            AdsNetworksGroup g;
            g.TypeId = n.TypeId;
            // The first network with a type id names the group; a different name on a later
            // network of the same id is ignored.
            g.TypeName = n.TypeName;
            g._showBehaviour = AdsShowBehaviourFactory::Create();
            _groups.push_back(g);
            // push_back can reallocate the vector, so the iterator has to be taken again.
            it = _groups.end() - 1;
        }
        it->Networks->push_back(n);
    }
    // Runs only once all networks are in their groups.
    for (auto& g : _groups) g.FinalizeInitialization();
    _allNetworks = networks;
    for (const auto& g : _groups) _supportedAdsTypes.push_back({g.TypeId, g.TypeName});
    for (const auto& n : _allNetworks) {
        // A network that serves several types has several entries but is listed once, under the
        // name from its first entry.
        bool seen = std::any_of(_supportedAdsNetworks.begin(), _supportedAdsNetworks.end(),
                                [&](const SupportedAdsNetwork& s) { return s.NetworkId == n.Id; });
        if (!seen) _supportedAdsNetworks.push_back({n.Id, n.NetworkName});
    }
}

SupportedAdsNetwork AdsNetworksSystem::NextAdNetworkForType(int32_t adTypeId) {
    for (auto& g : _groups) {
        if (g.TypeId != adTypeId) continue;
        // A group without an answer ends like an unknown id: an error is logged and the "no
        // network" record returned.
        if (auto n = g.Next()) return {n->Id, n->NetworkName};
        break;
    }
    Logger::Error("couldn't find ad type by id.");
    return {};
}

AdsNetworksGroup* AdsNetworksSystem::GroupByName(const std::string& adTypeName) {
    for (auto& g : _groups)
        if (g.TypeName == adTypeName) return &g;
    Logger::Error("couldn't find ad type by name: " + adTypeName);
    return nullptr;
}

SupportedAdsNetwork AdsNetworksSystem::NextAdNetworkForType(const std::string& adTypeName) {
    AdsNetworksGroup* g = GroupByName(adTypeName);
    return g ? NextAdNetworkForType(g->TypeId) : SupportedAdsNetwork{};
}

std::vector<SupportedAdsNetwork> AdsNetworksSystem::GetSupportedAdsNetworksForType(
    const std::string& adTypeName) const {
    AdsNetworksGroup* g = const_cast<AdsNetworksSystem*>(this)->GroupByName(adTypeName);
    return g ? *g->CachedNetworks : std::vector<SupportedAdsNetwork>{};
}

void AdsNetworksSystem::ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName) {
    if (AdsNetworksGroup* g = GroupByName(adTypeName)) g->ReportNetworkSuccess(networkName);
}

void AdsNetworksSystem::ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName) {
    if (AdsNetworksGroup* g = GroupByName(adTypeName)) g->ReportNetworkFail(networkName);
}

}  // namespace vantor::AdsNetworks
