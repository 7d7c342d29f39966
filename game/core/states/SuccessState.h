#pragma once
// The state after a finished picture: records the progress, may give the first pattern
// away, fills the gift bar by the remotely tuned share and offers the gift (free the
// first time, for a rewarded advert afterwards), offers a double fill for an advert,
// asks for a rating at set levels, and starts the next level behind the interstitial
// gate.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "game/core/GameStateBase.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::UI {
class SuccessViewController;
}
namespace Game::Gameplay::Snapshot {
class SnapForShare;
}

namespace Game::Core {

class SuccessState : public GameStateBase {
public:
    static constexpr float SHOW_SCREEN_DELAY = 1.5f;
    static constexpr float BAR_DELAY = 1.25f;
    static constexpr float AFTER_AD_DELAY = 0.25f;
    static constexpr float INPUT_BLOCK_AFTER_AD = 1.0f;
    static constexpr const char* INTERSTITIAL_LOCATION = "gameover";
    static constexpr const char* MIN_LEVEL_TO_SHOW_AD = "min_level_to_show_ad";

    std::string Name() const override { return "SuccessState"; }
    void Enter(IGameState* from) override;
    void Exit(IGameState* to) override;
    void Tick() override {}

    // Bound to the Success screen's controls.
    void HandleNextLevelButton();
    void HandleMultipleFillBar();
    void HandleLevelSelectButton();
    void HandleShareButton();
    void HandleGetItButton();
    void HandleNoThanksButton();

    void UnlockNextLevel();
    void ShowRateApp();
    void ShowRateDialogue();
    void Vibrate();

    // Scene references; the screen controller's "Success" canvas when unset.
    engine::Ref<Game::UI::SuccessViewController> _viewController;
    // The view found under the master canvas when unset, kept so that the search (a walk of
    // the whole interface) runs once and not every frame; weak, so a destroyed view is
    // looked for again.
    mutable engine::Ref<Game::UI::SuccessViewController> _foundView;
    engine::Ref<Game::Gameplay::Snapshot::SnapForShare> _snapForShare;

    ExtraColorType _extraColorPatternTypeToUnlock = ExtraColorType::Null;
    int32_t _extraColorPatternIndexToUnlock = 0;

private:
    engine::Routine ShowUIAnimation();
    engine::Routine SuccessAnimation(float startFill, float targetFill);
    engine::Routine TryGoNextLevel();
    engine::Routine TryMultipleFill();
    engine::Routine TryGetIt();
    // Chooses the gift's colour and pattern (stored nothing yet) and returns its spray image.
    std::shared_ptr<engine::render::Sprite> ChoosePattern();
    void GrantChosenPattern();
    void LeadOn();
    Game::UI::SuccessViewController* View() const;
    int LevelIndex() const;

    // The rating prompt is considered once per finished level, whichever way leads on.
    bool _rateAppConsidered = false;
};

}  // namespace Game::Core
