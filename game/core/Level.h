#pragma once
// A level data asset: names the picture to paint and the extra colour that the next
// level's first stage offers. Its index comes from its own name, "Level_<index>".
// Baked as Game/Levels_<order>/Level_<index>.json with the fields "Picture" (resource
// path of the picture) and "NextLevelFirstStageExtraColorType" (a colour name).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "game/core/LevelAssetBase.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::Core {

class Level : public LevelAssetBase {
public:
    static constexpr int32_t UNSET_INDEX = std::numeric_limits<int32_t>::min();

    explicit Level(std::string assetName = {}) : _name(std::move(assetName)) {}

    const std::string& Name() const { return _name; }
    int32_t Index() const override;

    // Resource path of the picture this level paints (its object template is built
    // from it when the level is spawned).
    std::string Picture;
    ExtraColorType NextLevelFirstStageExtraColorType = ExtraColorType::Null;

    // Parses the baked form. Null with `error` set (naming the file and the field) when
    // the text is not a level.
    static std::shared_ptr<Level> FromJson(const std::string& assetName, std::string_view fileName,
                                           std::string_view text, std::string& error);
    // Lets Resources::Load<ILevel>("Game/Levels_0/Level_7") read ".../Level_7.json".
    static void RegisterResourceLoader();

private:
    std::string _name;
    mutable int32_t _index = UNSET_INDEX;
};

}  // namespace Game::Core
