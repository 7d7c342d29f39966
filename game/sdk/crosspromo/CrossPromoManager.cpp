/*
 * Picks one promotion at random from the video assets that still have shows left and have not
 * expired, and pairs it with its still image. FeedWithAssets must run before GetPromoData can
 * return anything; each GetPromoData call then spends one show, and a click uses up the rest.
 */
#include "game/sdk/crosspromo/CrossPromoManager.h"

#include <cstring>

#include "engine/render/Texture2D.h"
#include "game/sdk/utils/ListExtensions.h"
#include "game/sdk/utils/Logger.h"
#include "game/sdk/utils/TimeUtils.h"

namespace vantor::CrossPromo {

using vantor::Config::ContentType;
using vantor::Content::ContentAsset;

void CrossPromoManager::FeedWithAssets(const std::vector<ContentAsset>& assets) {
    std::vector<ContentAsset> eligible;
    for (const auto& a : assets) {
        if (a.Type != ContentType::Video || a.Id.rfind(VIDEO_PREFIX, 0) != 0) continue;
        // Kept even when not eligible now, so that a click can reach every promotion with the same
        // target.
        _assets.push_back(a);
        // Built before the counter is read, because its constructor renews the counter for a new
        // asset version.
        CrossPromoData data(a);
        // An expiry of 0 means no end date.
        if (data.GetShowCounter() >= 1 && (a.ValidTo == 0 || Utils::TimeUtils::NowSeconds() < a.ValidTo))
            eligible.push_back(a);
    }
    if (auto picked = Utils::ListExtensions::RandomItem(eligible)) {
        _currentPromoData = std::make_shared<CrossPromoData>(*picked);
        // The still image shares the video's id apart from the prefix.
        const std::string staticId = STATIC_PREFIX + picked->Id.substr(std::strlen(VIDEO_PREFIX));
        for (const auto& a : assets) {
            if (a.Id != staticId) continue;
            if (a.Type == ContentType::Image && a.Bytes)
                _currentPromoData->StaticFrame = engine::render::Texture2D::FromPNG(*a.Bytes);  // null on failure
            break;
        }
    }
    OnInitialized.Invoke();
}

std::shared_ptr<CrossPromoData> CrossPromoManager::GetPromoData() {
    if (!_currentPromoData) return nullptr;
    _currentPromoData->SetShowCounter(_currentPromoData->GetShowCounter() - 1);
    return _currentPromoData;
}

void CrossPromoManager::CrossPromoAdClicked(const std::shared_ptr<CrossPromoData>& crossPromoData) {
    if (!crossPromoData) {
        Utils::Logger::Error("Cross Promo Data in CrossPromoAdClicked function is null");
        return;
    }
    // Promotions with the same target are all set to 0, which keeps them out of later picks until
    // a new version renews their counters.
    for (const auto& a : _assets)
        if (a.TargetUrl == crossPromoData->VideoAsset.TargetUrl) CrossPromoData(a).SetShowCounter(0);
}

}  // namespace vantor::CrossPromo
