/*
 * Passes one ad type's network choice and result reports to its show behaviour, turning reported
 * names back into full network entries.
 */
#include "game/sdk/adsnetworks/AdsNetworksGroup.h"

namespace vantor::AdsNetworks {

// Needs Networks filled and _showBehaviour set. Each call appends to CachedNetworks, so a second
// one would duplicate the entries.
void AdsNetworksGroup::FinalizeInitialization() {
    _showBehaviour->Initialize(*Networks);
    for (const auto& n : *Networks) CachedNetworks->push_back({n.Id, n.NetworkName});
}

std::optional<AdsNetworkInfo> AdsNetworksGroup::Next() { return _showBehaviour->Next(); }

void AdsNetworksGroup::ReportNetworkSuccess(const std::string& networkName) {
    // The first entry with the name is reported; an unknown name is ignored.
    for (const auto& n : *Networks)
        if (n.NetworkName == networkName) {
            _showBehaviour->ReportNetworkSuccess(n);
            return;
        }
}

void AdsNetworksGroup::ReportNetworkFail(const std::string& networkName) {
    for (const auto& n : *Networks)
        if (n.NetworkName == networkName) {
            _showBehaviour->ReportNetworkFail(n);
            return;
        }
}

}  // namespace vantor::AdsNetworks
