#pragma once
// The state in which a level is painted. On entry it spawns the level's picture and
// prepares the stage bar, the extra-colour strip and the coverage measurement; while it
// runs it turns the player's touches into sprayed paint, keeps the coverage fresh,
// drives the first-level tutorial hand and ends a stage at the coverage thresholds; a
// finished picture peels its last stencil, is photographed and leads to the success
// state.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/GameStateBase.h"
#include "game/core/LevelSpawner.h"

namespace Game::Gameplay::Player {
class PlayerController;
}
namespace Game::Gameplay::Picture {
class PictureController;
}
namespace Game::UI {
class GameplayViewController;
}
namespace Game::Rewards {
class NewColorSkin;
}

namespace Game::Core {

class GameplayState : public GameStateBase {
public:
    static constexpr float TUTORIAL_ACTIVE_TIMER_DEFAULT = 2.0f;
    static constexpr float DEFAULT_TIME_FOR_PAINT_SYSTEM = 0.15f;
    static constexpr float RELEASE_CAPTURE_DELAY = 0.2f;
    static constexpr float STAGE_END_PAUSE = 1.5f;
    // The stencil's peel photographs are taken over the last this many seconds of the
    // pause, a band a frame (a whole photograph of a big canvas took a frame's worth of
    // drawing several times over).
    static constexpr float PHOTOGRAPH_AHEAD = 0.4f;
    // A stage may end with at most this share of its area unpainted...
    static constexpr float STAGE_END_VISIBLE = 0.05f;
    // ...but while the finger is still down only below this share.
    static constexpr float STAGE_END_VISIBLE_TOUCHING = 0.01f;
    static constexpr float TOUCH_OFFSET = 3.0f;
    static constexpr float TOUCH_OFFSET_BAND = 0.125f;
    static constexpr float PEEL_CAMERA_SIZE = 6.96f;

    std::string Name() const override { return "GameplayState"; }
    void Enter(IGameState* from) override;
    void Exit(IGameState* to) override;
    void Tick() override;

    // Called once by start-up before any state is entered.
    void SetPlayerController(::Game::Gameplay::Player::PlayerController* playerController);

    engine::Event<> OnCompletePicture;

    // Handlers given to the extra-colour strip.
    void ChangeStageToExtraColorStage(int index);
    void ChangeStageToDefault();

    void HandleSettingsButton();
    void Settings_OnBackButton();
    void Settings_OnHomeButton();
    void Settings_OnLevelsButton();

    // The upward offset of the spray point above a touch at world position `touch`.
    float CalculateTouchPositionY(const engine::Vector3& touchPosition) const;
    void SpawnPaint(const engine::Vector3& position);

    // Scene references. The view controller is the screen controller's "Gameplay"
    // canvas when unset; the hint is the strip's when unset.
    engine::Ref<LevelSpawner> _levelSpawner;
    engine::Ref<::Game::UI::GameplayViewController> _viewController;
    // The view found under the master canvas when unset, kept so that the search (a walk of
    // the whole interface) runs once and not every frame; weak, so a destroyed view is
    // looked for again.
    mutable engine::Ref<::Game::UI::GameplayViewController> _foundView;
    engine::Ref<::Game::Rewards::NewColorSkin> _newColorSkin;

    ::Game::Gameplay::Picture::PictureController* CurrentPicture() const { return _level.Get(); }
    engine::GameObject* CurrentTemplate() const { return _currentTemplate.Get(); }
    ::Game::Gameplay::Player::PlayerController* PlayerController() const { return _playerController; }
    float TutorialActiveTimer() const { return _tutorialActiveTimer; }

private:
    void _playerController_OnInput();
    void GameplayState_OnCompletePicture();
    void ShowTutorial();
    void TryGoNextTemplateOrCompletePicture();
    engine::Routine GoNextTemplate();
    engine::Routine CompletePicture();
    engine::Routine CapturePaintSystemWithDelay(float delay);
    void PrepareForCurlAnim();
    void PhotographStencilAhead();
    void CancelStencilPhotographs();
    void PrepareExtraColorPopup();
    void ClearPeelEffect();
    // A level whose picture has nothing to paint is passed over for the next playable
    // one (the home screen when none is left), so the player never faces an empty easel.
    void SkipUnplayableLevel(const Level& level, engine::GameObject* picture);
    void SetStageBar();
    void ParkControlsAtStageEnd(const engine::Ref<::Game::Gameplay::Picture::PictureController>& level);
    ::Game::UI::GameplayViewController* View() const;
    int StagesCount() const;

    ::Game::Gameplay::Player::PlayerController* _playerController = nullptr;
    engine::Ref<::Game::Gameplay::Picture::PictureController> _level;
    engine::Ref<engine::GameObject> _currentTemplate;
    float _tutorialActiveTimer = 0.0f;
    float _paintSystemTimer = 0.0f;
    float _stageBarTarget = 0.0f;
};

}  // namespace Game::Core
