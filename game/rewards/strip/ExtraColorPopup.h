#pragma once
// The extra-colour strip shown during play: four pattern buttons for the current stage's
// colour, picked and unpicked one at a time, and the hint that points at a newly won
// pattern. Reached as GameEngine::ExtraColorPopup().
#include <array>
#include <functional>

#include "engine/core/Object.h"
#include "game/persistence/ExtraColorTypes.h"
#include "game/rewards/strip/ExtraColorButton.h"
#include "game/rewards/strip/NewColorSkin.h"
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::Rewards {

class ExtraColorManager;

class ExtraColorPopup : public Game::UI::ViewControllerBase {
public:
    static constexpr int BUTTONS_COUNT = 4;
    static constexpr int HINT_SHOWS_MAX = 2;  // shown while the count is at most this

    ExtraColorType Type = ExtraColorType::Null;

    // Scene data.
    engine::Ref<NewColorSkin> _newColorSkin;
    std::array<engine::Ref<ExtraColorButton>, BUTTONS_COUNT> _extraColorButtons;

    void Prepare(ExtraColorType type, const std::function<void(int)>& onClickExtraColorButton,
                 const std::function<void()>& onUnchooseExtraColorButton);
    void UnchooseAllButtons();
    void LockAllButtons();
    void UnlockAvailableButtons();
    void ShowFingerOnButton();

    ExtraColorButton* Button(int index) const {
        return index >= 0 && index < BUTTONS_COUNT ? _extraColorButtons[static_cast<size_t>(index)].Get() : nullptr;
    }
    NewColorSkin* Hint() const { return _newColorSkin.Get(); }

    // The manager that gives the thumbnails; GameEngine's when unset.
    ExtraColorManager* _extraColorManager = nullptr;
};

}  // namespace Game::Rewards
