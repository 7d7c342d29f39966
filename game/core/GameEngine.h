#pragma once
// The spine of the game: the one component through which every part reaches the scene's
// managers, the start-up sequence that runs once before the scene's components wake,
// the services SDK set-up, the handlers of the mediation SDK's initialised event (the
// remotely tuned values and the privacy-consent situation), the cross-promotion box on
// the home screen and the once-a-day daily-reward check.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SingletonComponent.h"
#include "game/core/GameData.h"
#include "game/core/GameServices.h"

// Managers of later parts; their accessors answer null until they are in the scene.
namespace Game::UI {
class UIController;
}
namespace Game::Audio {
class AudioSystem;
}
namespace Game::Gameplay::Paint {
class PaintSystemEngine;
class ObjectPooler;
}  // namespace Game::Gameplay::Paint
namespace Game::Gameplay::Peel {
class RemoveCompletedTemplateManager;
}
namespace Game::Gameplay::Tutorial {
class TutorialController;
}
namespace Game::Gameplay::Background {
class GameCamera2D;
class BackgroundController;
}  // namespace Game::Gameplay::Background
namespace Game::Gameplay::Player {
class PlayerController;
}
namespace Game::Gameplay::Snapshot {
class SnapShotCamera;
}
namespace Game::Analytics {
class FacebookAnalytics;
class AppsFlyerAnalytics;
class AdjustAnalytics;
}  // namespace Game::Analytics
namespace Game::Rewards {
class ExtraColorManager;
class ExtraColorPopup;
}  // namespace Game::Rewards
namespace Game::Menus {
class GDPRPopup;
}

namespace Game::Core {

class GameStatesManager;
class LevelsManager;

class GameEngine : public engine::SingletonComponent<GameEngine> {
public:
    static std::string FullTypeName() { return "Game::Core::GameEngine"; }

    static constexpr int32_t _levelsCount = 173;
    static constexpr int32_t LEVELS_COUNT = _levelsCount;

    // --- static accessors (the fields of Instance()) ---
    static ::Game::UI::UIController* UIController();
    static ::Game::Core::GameData* GameData();
    static ::Game::Audio::AudioSystem* AudioSystem();
    static ::Game::Gameplay::Paint::PaintSystemEngine* PaintSystemEngine();
    static ::Game::Gameplay::Paint::ObjectPooler* ObjectPooler();
    static ::Game::Gameplay::Peel::RemoveCompletedTemplateManager* RemoveCompletedTemplateManager();
    static ::Game::Gameplay::Tutorial::TutorialController* TutorialController();
    static ::Game::Analytics::FacebookAnalytics* FacebookAnalytics();
    static ::Game::Analytics::AppsFlyerAnalytics* AppsFlyerAnalytics();
    static ::Game::Gameplay::Background::GameCamera2D* GameCamera2D();
    static ::Game::Gameplay::Background::BackgroundController* BackgroundController();
    static ::Game::Gameplay::Player::PlayerController* PlayerController();
    static ::Game::Rewards::ExtraColorManager* ExtraColorManager();
    static ::Game::Rewards::ExtraColorPopup* ExtraColorPopup();
    static ::Game::Gameplay::Snapshot::SnapShotCamera* SnapShotCamera();
    static ::Game::Analytics::AdjustAnalytics* AdjustAnalytics();

    static ::Game::Core::LevelsManager* LevelsManager();
    static void SetLevelsManager(std::shared_ptr<::Game::Core::LevelsManager> manager);

    // --- start-up ---
    // The start-up sequence; the scene builder runs it once per runtime (one runtime per
    // process in the game) after creating the scene's objects and before they wake.
    static void Initialize();
    // Runs Initialize unless it already ran in the current runtime.
    static bool InitializeOnce();
    static void InitializeVantor();

    static void UnlockAllLevels();
    static void UnlockAllPatterns();
    static void ShowDailyReward();

    // --- on the instance ---
    bool IsHomeScreen() const;
    void ShowCrossPromo();
    void HideCrossPromo();
    engine::Routine RetryShowCrossPromo(float delay);
    engine::Routine SendStartGameEvent();

    // The two handlers of the mediation SDK's initialised event.
    static void OnSdkInitialized_RemoteValues(const MediationSdkConfiguration& configuration);
    static void OnSdkInitialized_Consent(const MediationSdkConfiguration& configuration);

    // --- remotely tuned values ---
    float AD_start = 55.0f;
    float AD_frequency = 55.0f;
    int32_t Peel = 1;
    float Progress = 10.0f;
    int32_t AD_unlock = 0;
    int32_t Order = 0;
    bool shouldShowPrivacyButton = false;

    // --- scene references ---
    engine::Ref<::Game::UI::UIController> _uiController;
    std::shared_ptr<::Game::Core::GameData> _gameData;
    engine::Ref<::Game::Audio::AudioSystem> _audioSystem;
    engine::Ref<::Game::Gameplay::Paint::PaintSystemEngine> _paintSystemEngine;
    engine::Ref<::Game::Gameplay::Paint::ObjectPooler> _objectPooler;
    engine::Ref<::Game::Gameplay::Peel::RemoveCompletedTemplateManager> _removeCompletedTemplateManager;
    engine::Ref<::Game::Gameplay::Tutorial::TutorialController> _tutorialController;
    engine::Ref<::Game::Analytics::FacebookAnalytics> _facebookAnalytics;
    engine::Ref<::Game::Analytics::AppsFlyerAnalytics> _appFlyerAnalytics;
    engine::Ref<::Game::Core::GameStatesManager> _gameStateManager;
    engine::Ref<::Game::Gameplay::Background::GameCamera2D> _gameCamera2D;
    engine::Ref<::Game::Gameplay::Background::BackgroundController> _backgroundController;
    engine::Ref<::Game::Gameplay::Player::PlayerController> _playerController;
    engine::Ref<::Game::Rewards::ExtraColorManager> _extraColorManager;
    engine::Ref<::Game::Menus::GDPRPopup> _gdprPopup;
    engine::Ref<::Game::Rewards::ExtraColorPopup> _extraColorPopup;
    engine::Ref<::Game::Gameplay::Snapshot::SnapShotCamera> _snapShotCamera;
    engine::Ref<::Game::Analytics::AdjustAnalytics> _adjustAnalytics;

    // The outside services and the screens, wired by the scene.
    GameServices Services;
    GameScreens Screens;

private:
    engine::RoutineHandle _retryCrossPromo;
};

}  // namespace Game::Core
