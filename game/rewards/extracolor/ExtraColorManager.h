#pragma once
// Loads a colour's asset on demand (at most one held at a time) and chooses which locked
// colour and pattern a reward grants. Reached as GameEngine::ExtraColorManager().
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/rewards/extracolor/ExtraColor.h"

namespace Game::Rewards {

class ExtraColorManager : public engine::Behaviour {
public:
    // Resource names in value order.
    std::array<std::string, 12> _extraColorsName = {"Black", "Gray",   "Brown", "Beige",  "Violet", "Green",
                                                    "Blue",  "Yellow", "Pink",  "Orange", "Red",    "White"};

    ExtraColorManager();

    // The twelve real colours in value order, Null excluded.
    static std::vector<ExtraColorType> GetExtraColorTypeList();

    // Drops the asset held and loads the colour's asset afresh. Null (with an error line)
    // for Null or a colour whose asset is missing or damaged.
    std::shared_ptr<ExtraColor> GetExtraColor(ExtraColorType extraColorType);
    std::shared_ptr<engine::render::Sprite> GetPattern(ExtraColorType extraColorType, int index);
    std::shared_ptr<engine::render::Sprite> GetSprayPattern(ExtraColorType extraColorType, int index);
    std::vector<std::shared_ptr<engine::render::Sprite>> GetMiniPatterns(ExtraColorType extraColorType);

    // A random colour that still has a locked pattern among 0-2, or Null.
    static ExtraColorType GetRandomExtraColorType_Locked();
    // A random locked pattern among 0-2 of the colour; 0 when none is locked. Draws only
    // when there is a choice.
    static int GetIndexOfRandomPattern_Locked(ExtraColorType extraColorType);

    const std::shared_ptr<ExtraColor>& HeldExtraColor() const { return _extraColor; }

private:
    std::shared_ptr<ExtraColor> _extraColor;
    std::string _extraColorPath;
};

}  // namespace Game::Rewards
