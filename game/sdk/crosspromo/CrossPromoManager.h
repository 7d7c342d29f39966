#pragma once
// Picks one eligible promotional video for the run from the cached assets, counts its
// shows and ends every promotion of a clicked target.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "game/sdk/crosspromo/CrossPromoData.h"

namespace vantor::CrossPromo {

class CrossPromoManager {
public:
    static constexpr const char* VIDEO_PREFIX = "crosspromo_";
    static constexpr const char* STATIC_PREFIX = "crosspromostatic_";

    CrossPromoManager() {
        OnInitialized.Add([] {});
    }

    engine::Event<> OnInitialized;
    bool Ready() const { return _currentPromoData != nullptr; }

    void FeedWithAssets(const std::vector<vantor::Content::ContentAsset>& assets);
    // Counts one show.
    std::shared_ptr<CrossPromoData> GetPromoData();
    void CrossPromoAdClicked(const std::shared_ptr<CrossPromoData>& crossPromoData);

private:
    std::shared_ptr<CrossPromoData> _currentPromoData;
    std::vector<vantor::Content::ContentAsset> _assets;
};

}  // namespace vantor::CrossPromo
