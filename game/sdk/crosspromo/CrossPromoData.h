#pragma once
// One promotion: its video asset, an optional still image, and the show counter and
// version stamps it keeps in the stored preferences under its asset id.
#include <cstdint>
#include <memory>
#include <string>

#include "game/sdk/content/ContentAsset.h"

namespace engine::render {
class Texture2D;
}

namespace vantor::CrossPromo {

class CrossPromoData {
public:
    // Brings the stored counter up to date: a new version of the asset (or stamps never
    // stored) grants its show limit afresh.
    explicit CrossPromoData(vantor::Content::ContentAsset videoAsset);

    vantor::Content::ContentAsset VideoAsset;
    std::shared_ptr<engine::render::Texture2D> StaticFrame;

    const std::string& PrefId() const { return VideoAsset.Id; }
    int32_t GetShowCounter() const;
    void SetShowCounter(int32_t value) const;
    int64_t GetFileTimestamp() const;
    void SetFileTimestamp(int64_t value) const;
    int64_t GetMetaTimestamp() const;
    void SetMetaTimestamp(int64_t value) const;
};

}  // namespace vantor::CrossPromo
