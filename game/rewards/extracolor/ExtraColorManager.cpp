/*
 * Holds one colour's asset at a time and picks what a reward unlocks. The sprite getters go
 * through GetExtraColor, which drops the asset held and loads the one asked for, even if it is the
 * same colour. The two random pickers are static and read the saved unlock states instead of the
 * asset; a caller draws the colour first and then a pattern within it.
 */
#include "game/rewards/extracolor/ExtraColorManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "game/core/GameEngineConstants.h"
#include "game/persistence/PrefsManager.h"

namespace Game::Rewards {

// The loader has to be registered before GetExtraColor first calls Load for this type.
ExtraColorManager::ExtraColorManager() { ExtraColor::RegisterResourceLoader(); }

std::vector<ExtraColorType> ExtraColorManager::GetExtraColorTypeList() {
    return {EXTRA_COLOR_TYPES.begin(), EXTRA_COLOR_TYPES.end()};
}

std::shared_ptr<ExtraColor> ExtraColorManager::GetExtraColor(ExtraColorType extraColorType) {
    if (_extraColor) {
        // Unloading by path before the new load keeps Resources from holding on to the old colour.
        // A caller that still has the shared pointer keeps its asset alive.
        engine::Resources::Unload(_extraColorPath);
        _extraColor.reset();
        _extraColorPath.clear();
    }
    // Must come before the name lookup below, which uses the type as an array index.
    if (!IsRealExtraColor(extraColorType)) {
        engine::Log::Error("No extra colour asset for colour " + std::to_string(static_cast<int>(extraColorType)));
        return nullptr;
    }
    std::string path = std::string(Game::Core::GameEngineConstants::ExtraColorResourcesPath) +
                       _extraColorsName[static_cast<size_t>(extraColorType)];
    _extraColor = engine::Resources::Load<ExtraColor>(path);
    // The path is stored just for a successful load, so path and asset are set and cleared
    // together.
    if (_extraColor) _extraColorPath = path;
    return _extraColor;
}

std::shared_ptr<engine::render::Sprite> ExtraColorManager::GetPattern(ExtraColorType extraColorType, int index) {
    auto asset = GetExtraColor(extraColorType);
    return asset ? asset->Pattern(index) : nullptr;
}

std::shared_ptr<engine::render::Sprite> ExtraColorManager::GetSprayPattern(ExtraColorType extraColorType, int index) {
    auto asset = GetExtraColor(extraColorType);
    return asset ? asset->SprayPattern(index) : nullptr;
}

std::vector<std::shared_ptr<engine::render::Sprite>> ExtraColorManager::GetMiniPatterns(ExtraColorType extraColorType) {
    std::vector<std::shared_ptr<engine::render::Sprite>> out;
    auto asset = GetExtraColor(extraColorType);
    if (!asset) return out;
    // A thumbnail that fails to load stays in the list as null, so position i still means pattern
    // i. The result is either empty or four entries long.
    for (int i = 0; i < ExtraColor::PATTERNS_COUNT; ++i) out.push_back(asset->MiniPattern(i));
    return out;
}

ExtraColorType ExtraColorManager::GetRandomExtraColorType_Locked() {
    std::vector<ExtraColorType> list = GetExtraColorTypeList();
    const int count = static_cast<int>(list.size());
    // Shuffles the list in place by swapping each position with a random one at or after it. With
    // twelve colours i runs from 0 to 10; the last one has nothing left to swap with.
    for (int i = 0; i < count - 1; ++i) {
        int r = engine::Random::Range(i, count);  // upper end excluded: i .. count - 1
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(r)]);
    }
    // Taking the first match of a shuffled list gives each colour with something locked the same
    // chance, without collecting the matches first.
    for (ExtraColorType type : list)
        if (PrefsManager::ExtraColor::Get_ExtraColorStatus(type) == ExtraColorStatus::NotAllPatternsUnlocked)
            return type;
    return ExtraColorType::Null;
}

int ExtraColorManager::GetIndexOfRandomPattern_Locked(ExtraColorType extraColorType) {
    std::vector<int> locked;
    // Stops before index 3: the strip's last pattern is unlocked by its own advert and is not
    // handed out as a random prize.
    for (int i = 0; i < 3; ++i)
        if (PrefsManager::ExtraColor::Get_ExtraColorPatternStatus(extraColorType, i) == ExtraColorPatternStatus::Locked)
            locked.push_back(i);
    // The 0 does not prove that pattern 0 is locked, so callers should first make sure the colour
    // has a locked pattern.
    if (locked.empty()) return 0;
    if (locked.size() == 1) return locked[0];
    return locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
}

}  // namespace Game::Rewards
