/*
 * Ties a promotion's remaining shows to the version of its asset. The constructor compares the
 * stored stamps with the asset's and may rewrite the counter, so merely creating an object can
 * change the preferences; objects with the same id share that stored state.
 */
#include "game/sdk/crosspromo/CrossPromoData.h"

#include "engine/io/StoredPrefs.h"
#include "game/sdk/utils/Numbers.h"

namespace vantor::CrossPromo {

using engine::io::StoredPrefs;

namespace {
// An absent or unreadable stamp gives 0, which the constructor treats as not stored yet.
int64_t ReadStamp(const std::string& key) {
    if (!StoredPrefs::HasKey(key)) return 0;
    int64_t v = 0;
    std::string error;
    return vantor::Utils::Numbers::TryParseInt64(StoredPrefs::GetString(key, ""), v, error) ? v : 0;
}
}  // namespace

CrossPromoData::CrossPromoData(vantor::Content::ContentAsset videoAsset) : VideoAsset(std::move(videoAsset)) {
    const int64_t file = GetFileTimestamp(), meta = GetMetaTimestamp();
    // One newer stamp is enough: stored 100 and 5 against an asset with 100 and 6 resets the
    // counter to the show limit and stores both stamps.
    if (file < VideoAsset.FileTimestamp || meta < VideoAsset.MetaTimestamp || file == 0 || meta == 0) {
        SetShowCounter(VideoAsset.ShowLimit);
        SetFileTimestamp(VideoAsset.FileTimestamp);
        SetMetaTimestamp(VideoAsset.MetaTimestamp);
    }
}

int32_t CrossPromoData::GetShowCounter() const { return StoredPrefs::GetInt("ShowCounter_" + PrefId(), 0); }
void CrossPromoData::SetShowCounter(int32_t value) const { StoredPrefs::SetInt("ShowCounter_" + PrefId(), value); }
int64_t CrossPromoData::GetFileTimestamp() const { return ReadStamp("FileTimestamp_" + PrefId()); }
void CrossPromoData::SetFileTimestamp(int64_t value) const {
    // Kept as decimal text, which ReadStamp parses back to the full 64 bits.
    StoredPrefs::SetString("FileTimestamp_" + PrefId(), std::to_string(value));
}
int64_t CrossPromoData::GetMetaTimestamp() const { return ReadStamp("MetaTimestamp_" + PrefId()); }
void CrossPromoData::SetMetaTimestamp(int64_t value) const {
    StoredPrefs::SetString("MetaTimestamp_" + PrefId(), std::to_string(value));
}

}  // namespace vantor::CrossPromo
