/*
 * Plays one level, from spawning its picture to handing over to the success screen. Enter spawns
 * the picture and publishes its first stage's colours through GameData; from then on the player
 * controller's input callback sprays blobs and asks for measurements, and Tick reads the measured
 * share of stencil still visible. Once that share is low enough, Tick starts one of two
 * coroutines: GoNextTemplate peels the stencil and sets up the next stage, while CompletePicture
 * peels the last one and raises OnCompletePicture, which leads to SuccessState. AllowInput gates
 * all this: the code here clears it when a stage ends, and no second stage end starts until it is
 * set again. Enter and Exit both stop the routines, so none carries over into another level.
 */
#include "game/core/states/GameplayState.h"

#include "engine/core/FrameTrace.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/analytics/FacebookAnalytics.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/Level.h"
#include "game/core/LevelsManager.h"
#include "game/gameplay/background/BackgroundController.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/paint/PaintSystemEngine.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/peel/UnstickType.h"
#include "game/gameplay/picture/PictureController.h"
#include "game/gameplay/picture/Picture_Audio.h"
#include "game/gameplay/player/DragMouseMove.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/snapshot/SnapShotCamera.h"
#include "game/gameplay/tutorial/TutorialController.h"
#include "game/menus/SettingsPopup.h"
#include "game/persistence/PrefsManager.h"
#include "game/rewards/ProgressBar.h"
#include "game/rewards/strip/ExtraColorPopup.h"
#include "game/rewards/strip/NewColorSkin.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/GameplayViewController.h"
#include "game/ui/screens/UIController.h"

namespace Game::Core {

namespace {
using Game::Gameplay::Paint::ObjectPooler;
using Game::Gameplay::Player::DragMouseMove;
// SpawnPaint and DisablePaintMasks share this tag, so the blobs that were sprayed are the ones
// switched off at a stage's end.
constexpr const char* PAINT_MASK = ObjectPooler::PAINT_MASK_TAG;

void DisablePaintMasks() {
    if (auto* pooler = GameEngine::ObjectPooler()) pooler->DisablePool(PAINT_MASK);
}

void SetTutorialHand(bool value, bool lastStage) {
    if (auto* tutorial = GameEngine::TutorialController()) tutorial->SetFirstLevelTutorialActive(value, lastStage);
}

void SetPeelTutorial(bool value) {
    if (auto* tutorial = GameEngine::TutorialController()) tutorial->SetPeelTutorialActive(value);
}

// May be null, so callers test the result before using it.
Game::Rewards::ExtraColorPopup* Strip() { return GameEngine::ExtraColorPopup(); }
}  // namespace

// --- set-up -------------------------------------------------------------------------

void GameplayState::SetPlayerController(::Game::Gameplay::Player::PlayerController* playerController) {
    // A null controller just clears the pointer. Each call with a controller adds handlers and
    // removes none, so pass a given controller once.
    _playerController = playerController;
    if (!_playerController) return;
    // Input stays closed and the object inactive until a level is there to paint; Enter activates
    // the object.
    _playerController->AllowInput = false;
    // The callbacks belong to the controller and can fire after this state is gone, so they hold a
    // weak reference and test it instead of capturing this.
    engine::Ref<GameplayState> self(this);
    _playerController->OnInput.Add([self] {
        if (auto* s = self.Get()) s->_playerController_OnInput();
    });
    // The periodic measurements run from the input handler and stop when the finger lifts. This
    // late one measures the end of the stroke, without which a stage finished by the last pass
    // would not be noticed until the next touch.
    _playerController->OnReleaseInput.Add([self] {
        if (auto* s = self.Get()) s->StartRoutine(s->CapturePaintSystemWithDelay(RELEASE_CAPTURE_DELAY));
    });
    _playerController->GetGameObject()->SetActive(false);
}

::Game::UI::GameplayViewController* GameplayState::View() const {
    // An assigned view wins; otherwise the first one found under the master canvas is cached and
    // reused until it is destroyed.
    if (_viewController) return _viewController.Get();
    if (_foundView) return _foundView.Get();
    auto* ui = GameEngine::UIController();
    if (!ui || !ui->MasterCanvas()) return nullptr;
    for (auto* view :
         ui->MasterCanvas()->GetGameObject()->GetComponentsInChildren<::Game::UI::GameplayViewController>(true)) {
        _foundView = view;
        return view;
    }
    // A failed search is not cached, so the next call looks again; callers have to cope with null.
    return nullptr;
}

// Zero while no picture is set, so the comparisons with CurrentStageIndex need no null check of
// their own for the count.
int GameplayState::StagesCount() const { return _level ? static_cast<int>(_level->Stages().size()) : 0; }

void GameplayState::SetStageBar() {
    auto* view = View();
    auto* bar = view ? view->LevelProgressBar() : nullptr;
    GameData* data = GameEngine::GameData();
    if (!bar || !_level || !data) return;
    // The index counts from zero and the text from one: index 0 of three stages is passed as 1 and
    // 3.
    bar->SetStageText(_level->CurrentStageIndex + 1, StagesCount());
    bar->ForceValue(0.0f);
    // Reset together with the bar, so that Tick compares the new stage's first measurement with
    // the empty bar and not with the last stage's value.
    _stageBarTarget = 0.0f;
    bar->SetColor(data->CurrentTemplateColor);
}

// Hands the strip the current stage's extra colour type, so CurrentStageExtraColorType must be up
// to date before this is called. The first callback applies the chosen colour by index, the second
// returns to the stage's own colour.
void GameplayState::PrepareExtraColorPopup() {
    GameData* data = GameEngine::GameData();
    if (!data || !Strip()) return;
    engine::Ref<GameplayState> self(this);
    Strip()->Prepare(
        data->CurrentStageExtraColorType,
        [self](int index) {
            if (auto* s = self.Get()) s->ChangeStageToExtraColorStage(index);
        },
        [self] {
            if (auto* s = self.Get()) s->ChangeStageToDefault();
        });
}

// Does nothing when no curl is present, and then leaves the peel tutorial as it is. The curl
// object is reached through the manager, so it is destroyed before the manager is cleared.
void GameplayState::ClearPeelEffect() {
    auto* peel = GameEngine::RemoveCompletedTemplateManager();
    if (!peel || !peel->CurlEffectController) return;
    engine::Object::Destroy(peel->CurlEffectController->GetGameObject());
    peel->Clear();
    SetPeelTutorial(false);
}

void GameplayState::Enter(IGameState*) {
    // A level entered again from the level select must not be finished by the stage-end
    // routines of the one it replaces, nor peel with its photographs.
    StopAllRoutines();
    CancelStencilPhotographs();
    GameData* data = GameEngine::GameData();
    // A shared copy, not a reference into GameData: SkipUnplayableLevel replaces
    // data->CurrentLevel while still reading the level passed to it, and this copy keeps that
    // level alive.
    std::shared_ptr<Level> level = data ? data->CurrentLevel : nullptr;
    if (!level) {
        // A content fault: reported loudly, and the home screen lets the player on.
        engine::Log::Error("Entered GameplayState but level is null!");
        if (Manager()) Manager()->SwitchState("HomeState");
        return;
    }
    if (auto* analytics = GameEngine::FacebookAnalytics()) analytics->LogStartLevel(level->Index());
    data->PlayTime = 0.0f;
    data->UnlockedExtraColorOnStage = false;

    auto* ui = GameEngine::UIController();
    // A Show hook, when one is set, replaces the UI controller's own Show; the two are not both
    // called.
    if (auto& show = GameEngine::Instance()->Screens.Show)
        show("Gameplay");
    else if (ui)
        ui->Show("Gameplay");

    // Blobs and a half-peeled stencil from the level before must go before the new picture
    // appears, or they would lie over it.
    DisablePaintMasks();
    ClearPeelEffect();
    // The last level's pictures, photographs and layers are gone by now. Their big buffers
    // went back to the system when freed (engine::HeapPolicy); the small ones left holes
    // in the heap that this level's fill again. Handing those pages back here
    // (malloc_trim) took 2-16 ms of the level's first frame and lowered no peak over ten
    // levels (1080x2340: 170.9 MiB with it, 171.1 without; 472x1024: 100.0 / 100.8): the
    // pages were faulted in again as the level went on.

    if (_playerController) {
        if (auto* spray = _playerController->SprayDragMouseMove()) spray->ResetSpray();
        _playerController->GetTransform()->SetPosition({0, 0, 0});
        _playerController->GetGameObject()->SetActive(true);
    }

    engine::GameObject* picture = _levelSpawner ? _levelSpawner->FreshSpawn(level) : nullptr;
    // A missing spawner, a failed spawn and a picture without a PictureController all leave _level
    // empty, so the single test below covers them together with a picture that has no stages.
    _level.Reset(picture ? picture->GetComponent<::Game::Gameplay::Picture::PictureController>() : nullptr);
    auto* background = GameEngine::BackgroundController();
    if (picture && background) picture->GetTransform()->SetPosition(background->PictureSpawnPosition());
    if (!_level || _level->Stages().empty()) {
        SkipUnplayableLevel(*level, picture);
        return;
    }
    // Kept so that the stage-end routines can hide this template once its peel takes over.
    _currentTemplate.Reset(_level->InitializePicture());

    // The spray can, the stage bar and the strip all read these values from GameData, so they are
    // set before any of the three is prepared below.
    data->CurrentTemplateColor = _level->CurrentStageColor();
    data->StageUseExtraColor = false;
    data->CurrentStageExtraColorType = _level->CurrentStageExtraColorType();
    data->NextLevelFirstStageExtraColorType = level->NextLevelFirstStageExtraColorType;

    if (background) {
        // The colour is read when the callback runs, not now, so the can gets whatever colour the
        // stage has by the time the easel is ready.
        auto* player = _playerController;
        background->PrepareEasel([player] {
            GameData* d = GameEngine::GameData();
            if (player && d)
                if (auto* spray = player->SprayDragMouseMove()) spray->ChangeColor(d->CurrentTemplateColor);
        });
    }

    if (auto* view = View()) view->UpdateLevelText(level->Index());
    SetStageBar();

    // Marks the first stage as the last when the picture has two stages, as the stage
    // advance does before each further stage.
    data->LastStage = StagesCount() == _level->CurrentStageIndex + 2;

    // Enter runs for each level, so the old handlers are reset before one is added; with two, a
    // single finished picture would be completed and photographed twice.
    OnCompletePicture.Reset([] {});
    engine::Ref<GameplayState> self(this);
    OnCompletePicture.Add([self] {
        if (auto* s = self.Get()) s->GameplayState_OnCompletePicture();
    });

    // Needs the new stage's picture in place; GoNextTemplate calls it again after each advance for
    // the same reason.
    if (auto* paint = GameEngine::PaintSystemEngine()) paint->Setup();
    if (auto* audio = GameEngine::AudioSystem()) audio->FadeMusic(1.0f);

    if (Strip()) Strip()->LockAllButtons();
    // The strip appears once at least one pattern is unlocked, and is prepared only if the UI
    // really returned a popup.
    if (PrefsManager::ExtraColor::Get_ExtraColorPatternsUnlockedCount() > 0 && ui) {
        if (ui->ShowExtraColor<Game::Rewards::ExtraColorPopup>("ExtraColors")) PrepareExtraColorPopup();
    }
}

// Drops the broken picture and moves on to a playable level, searching from the next index: if
// level 4 fails, the search starts at 5. With none found it hides the can and goes home.
void GameplayState::SkipUnplayableLevel(const Level& level, engine::GameObject* picture) {
    engine::Log::Error("Level " + std::to_string(level.Index()) + " cannot be played: its picture " + level.Picture +
                       " has no stage to paint; going on without it");
    if (picture) engine::Object::Destroy(picture);
    // With _level empty, TryGoNextTemplateOrCompletePicture returns early, so no stage end can
    // start on the destroyed picture.
    _level.Reset(nullptr);
    _currentTemplate.Reset(nullptr);
    GameData* data = GameEngine::GameData();
    LevelsManager* levels = GameEngine::LevelsManager();
    std::shared_ptr<Level> next = levels ? levels->GetPlayableLevel(level.Index() + 1) : nullptr;
    // Must be set before the switch below, because Enter reads the level to play from here.
    if (data) data->CurrentLevel = next;
    if (!next && _playerController)
        if (auto* spray = _playerController->SprayDragMouseMove()) spray->Hide();
    if (Manager()) Manager()->SwitchState(next ? "GameplayState" : "HomeState");
}

void GameplayState::Exit(IGameState*) {
    // The stage-end routines belong to the level being left: run on, they would record a
    // picture left for home as finished, bring the spray can back onto the home screen or
    // pin an old stencil over the next level.
    StopAllRoutines();
    CancelStencilPhotographs();
    if (_playerController) _playerController->AllowInput = false;
    // As a child of the easel the picture moves along with it when the easel leaves.
    auto* background = GameEngine::BackgroundController();
    if (_level && background && background->CurrentEasel())
        _level->GetTransform()->SetParent(background->CurrentEasel(), true);
}

// --- per frame ----------------------------------------------------------------------

void GameplayState::Tick() {
    // Not gated by AllowInput, so the pauses and peels at stage ends count as play time too.
    if (GameData* data = GameEngine::GameData()) data->PlayTime += engine::Time::DeltaTime();
    if (_playerController && _playerController->AllowInput) {
        auto* view = View();
        auto* paint = GameEngine::PaintSystemEngine();
        // The bar's 0.2 s fill starts when the measured value changes; restarting it every
        // frame would keep the bar crawling at the start of its ease.
        if (view && view->LevelProgressBar() && paint) {
            // The measurement gives what is still uncovered and the bar shows what is painted: 0.3
            // visible fills the bar to 0.7.
            const float target = 1.0f - paint->VisiblePercentPicture;
            if (target != _stageBarTarget) view->LevelProgressBar()->SetFill(target);
            _stageBarTarget = target;
        }
        ShowTutorial();
    }
    // Called even while input is closed; the method makes that check itself.
    TryGoNextTemplateOrCompletePicture();
}

// Returns the offset to add to the touch's height, not a position. It is the full TOUCH_OFFSET
// over most of the canvas and shrinks linearly to zero in a band at the bottom, so that the lowest
// edge can still be painted. With the bottom at -5 and a band of 2 units, a touch at -3 or higher
// gets the full offset, one at -4 gets half and one at -5 or lower gets none, with no jump in
// between.
float GameplayState::CalculateTouchPositionY(const engine::Vector3& touch) const {
    auto* paint = GameEngine::PaintSystemEngine();
    if (!paint) return TOUCH_OFFSET;
    const auto canvas = paint->Canvas();
    const float min = canvas.CanvasMinPosition.y;
    const float max = canvas.CanvasMaxPosition.y;
    const float band = (max - min) * TOUCH_OFFSET_BAND;
    if (min + band < touch.y) return TOUCH_OFFSET;
    if (touch.y < min) return 0.0f;
    return (touch.y - min) * TOUCH_OFFSET / band;
}

void GameplayState::SpawnPaint(const engine::Vector3& position) {
    auto* pooler = GameEngine::ObjectPooler();
    if (!pooler) return;
    // A pool missing from the scene is a content fault: reported, and this frame's blob
    // is skipped, rather than ending the game from inside a frame's tick.
    try {
        pooler->SpawnFromPool(PAINT_MASK, position, engine::Quaternion());
    } catch (const ::Game::Gameplay::Paint::NullReferenceError& error) {
        engine::Log::Error(error.what());
    }
}

// Turns the finger's screen position into one spray point and uses it for the blob, the smoke and
// the circle alike, so the three stay together.
void GameplayState::_playerController_OnInput() {
    auto* camera = GameEngine::GameCamera2D();
    if (!camera || !_playerController) return;
    const engine::Vector3 world = camera->ScreenToWorld(engine::Input::MousePosition());
    const float y = world.y + CalculateTouchPositionY(world);
    SpawnPaint({world.x, y, 0});
    _playerController->FollowSpraySmoke({world.x, y, 0});
    _playerController->SetSprayPointCircleActive(true);
    _playerController->FollowSprayPointCircle({world.x, y});

    // Spaces the measurements out instead of taking one on every input call. The timer advances
    // only in this handler, so time left over from one stroke counts towards the next.
    _paintSystemTimer += engine::Time::DeltaTime();
    if (_paintSystemTimer > DEFAULT_TIME_FOR_PAINT_SYSTEM) {
        // Reset even when the capture below is skipped because the first one is unfinished; the
        // next attempt then comes a full interval later.
        _paintSystemTimer = 0.0f;
        auto* paint = GameEngine::PaintSystemEngine();
        if (paint && paint->FirstCaptureFinished()) paint->Capture(false);
    }
}

engine::Routine GameplayState::CapturePaintSystemWithDelay(float delay) {
    // A stage end, a new level or leaving the state stops this routine during the wait. The paint
    // system is looked up after the wait, so nothing found before it is relied on.
    co_await engine::Wait(delay);
    auto* paint = GameEngine::PaintSystemEngine();
    if (paint && paint->FirstCaptureFinished()) paint->Capture(false);
}

// Shows the hand on level index 0 after a spell without touches. A touch hides it and restarts the
// countdown. Tick calls this only while input is open, so the countdown stands still during stage
// ends.
void GameplayState::ShowTutorial() {
    GameData* data = GameEngine::GameData();
    auto* tutorial = GameEngine::TutorialController();
    if (!data || !data->CurrentLevel || data->CurrentLevel->Index() != 0 || !tutorial) return;
    if (engine::Input::TouchCount() > 0) {
        _tutorialActiveTimer = TUTORIAL_ACTIVE_TIMER_DEFAULT;
        if (tutorial->FirstLevelTutorialActive) tutorial->SetFirstLevelTutorialActive(false, data->LastStage);
        return;
    }
    // Counts down only while the hand is hidden; once shown, it stays until the next touch.
    if (_tutorialActiveTimer > 0 && !tutorial->FirstLevelTutorialActive)
        _tutorialActiveTimer -= engine::Time::DeltaTime();
    if (_tutorialActiveTimer <= 0 && !tutorial->FirstLevelTutorialActive) {
        tutorial->SetFirstLevelTutorialActive(true, data->LastStage);
        _tutorialActiveTimer = TUTORIAL_ACTIVE_TIMER_DEFAULT;
    }
}

// Ends the stage when little enough of the stencil is visible. Runs every frame, so each test has
// to hold back a start that is too early or repeated.
void GameplayState::TryGoNextTemplateOrCompletePicture() {
    auto* paint = GameEngine::PaintSystemEngine();
    if (!paint || !_level || !_playerController) return;
    const float visible = paint->VisiblePercentPicture;
    if (visible > STAGE_END_VISIBLE) return;
    // The stage-end routines clear AllowInput, and this test then keeps later frames from
    // restarting them while the measurement is still low.
    if (!_playerController->AllowInput) return;
    // With the finger down a stricter limit applies, so a stroke is not cut off as soon as the
    // stage is nearly done. Were the limits 0.05 and 0.02, a visible share of 0.03 would end the
    // stage when the finger lifts, and 0.01 at once.
    if (engine::Input::TouchCount() > 0 && visible >= STAGE_END_VISIBLE_TOUCHING) return;
    const bool next = _level->CanGoNextTemplate();
    // Drops a delayed capture still waiting from the last release. It has to come before
    // StartRoutine, or it would stop the stage end itself.
    StopAllRoutines();
    StartRoutine(next ? GoNextTemplate() : CompletePicture());
}

// --- stage end ----------------------------------------------------------------------

void GameplayState::PrepareForCurlAnim() {
    // Run as a routine of this state, so StopAllRoutines ends it too. The centre, camera size and
    // pixel size match those in PhotographStencilAhead; change them in both places, or the early
    // photographs will not fit the peel.
    auto* peel = GameEngine::RemoveCompletedTemplateManager();
    auto* paint = GameEngine::PaintSystemEngine();
    if (!peel || !paint) return;
    const auto canvas = paint->Canvas();
    StartRoutine(peel->TakeCompletedTemplate({canvas.CanvasCenterPosition.x, canvas.CanvasCenterPosition.y},
                                             PEEL_CAMERA_SIZE, static_cast<int>(canvas.PixelWidth),
                                             static_cast<int>(canvas.PixelHeight)));
}

void GameplayState::PhotographStencilAhead() {
    // Called at the start of the stage-end pause. The delay passed is the pause less
    // PHOTOGRAPH_AHEAD: with a pause of 1.0 s and 0.3 s ahead, the work starts at 0.7 s and has
    // 0.3 s before the peel.
    auto* peel = GameEngine::RemoveCompletedTemplateManager();
    auto* paint = GameEngine::PaintSystemEngine();
    if (!peel || !paint) return;
    const auto canvas = paint->Canvas();
    // The last blobs have grown and baked and the stage's fade is over long before this:
    // from here to the peel the photographs would show the same pixels.
    peel->PhotographAhead({canvas.CanvasCenterPosition.x, canvas.CanvasCenterPosition.y}, PEEL_CAMERA_SIZE,
                          static_cast<int>(canvas.PixelWidth), static_cast<int>(canvas.PixelHeight),
                          STAGE_END_PAUSE - PHOTOGRAPH_AHEAD);
}

void GameplayState::CancelStencilPhotographs() {
    // The photographs are requested from the peel manager and are not a routine of this state, so
    // Enter and Exit call this beside StopAllRoutines.
    if (auto* peel = GameEngine::RemoveCompletedTemplateManager()) peel->CancelPhotographsAhead();
}

// At the end of a stage: the strip locked, the can back in its place with the stage's
// completion sound, the stage bar full. The log line lets a driver outside the process
// (the browser test) follow the play.
void GameplayState::ParkControlsAtStageEnd(const engine::Ref<::Game::Gameplay::Picture::PictureController>& level) {
    // The player controller is used unchecked here; TryGoNextTemplateOrCompletePicture has tested
    // it before starting either caller.
    if (level)
        engine::Log::Info("Stage " + std::to_string(level->CurrentStageIndex + 1) + " of " +
                          std::to_string(StagesCount()) + " done");
    if (Strip()) Strip()->LockAllButtons();
    if (auto* spray = _playerController->SprayDragMouseMove()) {
        // The sound comes from the can's move callback, by which time the picture may be gone,
        // hence the captured reference and the test.
        spray->MoveToDefaultPlace(true, [level] {
            if (level && level->GetPicture_Audio()) level->GetPicture_Audio()->PlayStageCompletedSound(false);
        });
    }
    auto* view = View();
    if (view && view->LevelProgressBar()) view->LevelProgressBar()->FullFill(nullptr);
}

// Finishes a stage that has another after it: closes input, pauses, peels the stencil, then
// advances the picture and points paint, bar, can and strip at the new stage.
engine::Routine GameplayState::GoNextTemplate() {
    GameData* data = GameEngine::GameData();
    // Held in the routine's own frame, so after the waits it still means the picture whose stage
    // ended, or is empty if that was destroyed.
    engine::Ref<::Game::Gameplay::Picture::PictureController> level = _level;
    _playerController->AllowInput = false;
    _playerController->ResetSpraySmoke();
    _playerController->SetSprayPointCircleActive(false);
    data->StageUseExtraColor = false;
    data->UnlockedExtraColorOnStage = false;
    // With three stages, leaving index 1 gives 1 + 2 == 3, so true; leaving index 0 gives 2, so
    // false.
    data->LastStage = StagesCount() == level->CurrentStageIndex + 2;  // the stage about to start is the last
    ParkControlsAtStageEnd(level);
    SetTutorialHand(false, data->LastStage);
    level->EnableFinishedTemplate();
    level->FadePictureVisual();
    PhotographStencilAhead();
    co_await engine::Wait(STAGE_END_PAUSE);

    // The stencil is taken for the peel before the masks and the template are switched off, while
    // both are still there to be seen.
    PrepareForCurlAnim();
    DisablePaintMasks();
    if (_currentTemplate) _currentTemplate->SetActive(false);
    auto* peel = GameEngine::RemoveCompletedTemplateManager();
    // Without a curl at this point the peel is left out and the next stage starts at once.
    if (peel && peel->CurlEffectController) {
        peel->CurlEffectController->Anim(::Game::Gameplay::Peel::UnstickType::Short, nullptr);
        engine::Ref<::Game::Gameplay::Peel::CurlEffectController> curl = peel->CurlEffectController;
        // The predicate points at the Ref held in this routine's frame.
        const auto* watched = &curl;
        // Also ends when the curl is destroyed, as ClearPeelEffect does; waiting for
        // PeelingCompleted alone would then never finish.
        co_await engine::Until([watched] { return !*watched || (*watched)->PeelingCompleted; });
    }

    SetPeelTutorial(false);
    if (!level) co_return;
    engine::FrameTrace::Note("next stage");
    // Advances the stage index first: the colours, the bar text and the strip below all read the
    // current stage.
    _currentTemplate.Reset(level->GoNextTemplate());
    if (auto* paint = GameEngine::PaintSystemEngine()) paint->Setup();
    data->CurrentTemplateColor = level->CurrentStageColor();
    data->CurrentStageExtraColorType = level->CurrentStageExtraColorType();
    SetStageBar();
    if (auto* spray = _playerController->SprayDragMouseMove()) {
        spray->ChangeColor(data->CurrentTemplateColor);
        spray->ResetSpray();
    }
    PrepareExtraColorPopup();
}

// Finishes the last stage. OnCompletePicture is raised from one place on each path: the curl's
// callback when the peel runs by itself, the else branch when there is no curl, and the last line
// when the player peels by hand.
engine::Routine GameplayState::CompletePicture() {
    engine::Ref<::Game::Gameplay::Picture::PictureController> level = _level;
    _playerController->AllowInput = false;
    _playerController->ResetSpraySmoke();
    _playerController->SetSprayPointCircleActive(false);
    level->EnableFinishedTemplate();
    level->FadePictureVisual();
    ParkControlsAtStageEnd(level);
    SetTutorialHand(false, StagesCount() == level->CurrentStageIndex + 1);
    if (auto* ui = GameEngine::UIController()) ui->HideExtraColor();
    PhotographStencilAhead();
    co_await engine::Wait(STAGE_END_PAUSE);

    PrepareForCurlAnim();
    if (_currentTemplate) _currentTemplate->SetActive(false);
    DisablePaintMasks();
    const bool byHand = GameEngine::Instance()->Peel == 1;
    auto* peel = GameEngine::RemoveCompletedTemplateManager();
    if (peel && peel->CurlEffectController) {
        engine::Ref<::Game::Gameplay::Peel::CurlEffectController> curl = peel->CurlEffectController;
        // By hand, the routine shows the hem and the hint and then just waits for
        // PeelingCompleted; otherwise the long peel is played and reports its own end.
        if (byHand) {
            curl->ShowHem();
            SetPeelTutorial(true);
        } else {
            engine::Ref<GameplayState> self(this);
            curl->Anim(::Game::Gameplay::Peel::UnstickType::Long, [self] {
                if (auto* s = self.Get()) s->OnCompletePicture.Invoke();
            });
        }
        // The predicate points at the Ref held in this routine's frame.
        const auto* watched = &curl;
        co_await engine::Until([watched] { return !*watched || (*watched)->PeelingCompleted; });
    } else if (!byHand) {
        // No peel effect in the scene: the picture is finished all the same.
        OnCompletePicture.Invoke();
    }
    // Put away before the event below, which switches to SuccessState; Exit stops this routine, so
    // a step placed after the event might not run.
    SetPeelTutorial(false);
    if (byHand) OnCompletePicture.Invoke();
}

// The can is hidden and the snapshot taken before the switch, while the picture is still this
// state's. A missing camera or level skips the snapshot but not the switch, so the player is not
// left on a finished picture.
void GameplayState::GameplayState_OnCompletePicture() {
    if (_level) _level->CompletePicture(nullptr);
    if (_playerController)
        if (auto* spray = _playerController->SprayDragMouseMove()) spray->Hide();
    GameData* data = GameEngine::GameData();
    if (auto* snapshot = GameEngine::SnapShotCamera(); snapshot && data && data->CurrentLevel)
        snapshot->DoSnapShot(data->CurrentLevel->Index());
    if (GameStatesManager* manager = Manager()) manager->SwitchState("SuccessState");
}

// --- extra colours ------------------------------------------------------------------

void GameplayState::ChangeStageToExtraColorStage(int index) {
    if (_playerController)
        if (auto* spray = _playerController->SprayDragMouseMove())
            spray->SetLabel(DragMouseMove::LabelState::Skin, true);
    if (_level) _level->TransformStageToExtra(index);
}

void GameplayState::ChangeStageToDefault() {
    // Does nothing while the stage is in its own colour, so the strip can ask for the default at
    // any time without the picture being transformed back needlessly.
    GameData* data = GameEngine::GameData();
    if (!data || !data->StageUseExtraColor) return;
    if (_playerController)
        if (auto* spray = _playerController->SprayDragMouseMove())
            spray->SetLabel(DragMouseMove::LabelState::Color, true);
    if (_level) _level->TransformStageToDefult();
}

// --- settings during play -----------------------------------------------------------

void GameplayState::HandleSettingsButton() {
    auto* ui = GameEngine::UIController();
    auto* popup = ui ? ui->ShowPopup<Game::Menus::SettingsPopup>("Settings") : nullptr;
    if (!popup) {
        engine::Log::Error("Couldn't get Settings popup");
        return;
    }
    // The handlers below are added on each opening; without clearing the old ones, one press after
    // a second opening would run its handler twice.
    popup->RemoveAllEventListeners();
    engine::Ref<GameplayState> self(this);
    popup->OnBackButton.Add([self] {
        if (auto* s = self.Get()) s->Settings_OnBackButton();
    });
    popup->OnHomeButton.Add([self] {
        if (auto* s = self.Get()) s->Settings_OnHomeButton();
    });
    popup->OnLevelsButton.Add([self] {
        if (auto* s = self.Get()) s->Settings_OnLevelsButton();
    });
    // An assigned hint takes precedence over the strip's own, and there may be neither.
    Game::Rewards::NewColorSkin* hint = _newColorSkin ? _newColorSkin.Get() : (Strip() ? Strip()->Hint() : nullptr);
    if (hint) hint->Hide();
}

void GameplayState::Settings_OnBackButton() {
    if (auto* ui = GameEngine::UIController()) ui->HidePopups();
}

// Opens the level select without switching state, so Exit does not run here and the level stays
// set up behind the screen.
void GameplayState::Settings_OnLevelsButton() {
    auto* ui = GameEngine::UIController();
    if (!ui) return;
    ui->HidePopups();
    ui->HideExtraColor();
    ui->Show("LevelSelect");
}

// Clears what play leaves on screen before going home: blobs, the can, a peel in progress, popups
// and the strip. The switch comes last, and Exit then stops any stage-end routine still waiting.
void GameplayState::Settings_OnHomeButton() {
    DisablePaintMasks();
    auto* background = GameEngine::BackgroundController();
    if (_level && background && background->CurrentEasel())
        _level->GetTransform()->SetParent(background->CurrentEasel(), true);
    if (background) background->DestroyPreviousEasel();
    if (_playerController) {
        if (auto* spray = _playerController->SprayDragMouseMove()) spray->Hide();
        _playerController->AllowInput = false;
    }
    ClearPeelEffect();
    if (auto* ui = GameEngine::UIController()) {
        ui->HidePopups();
        ui->HideExtraColor();
    }
    if (GameStatesManager* manager = Manager()) manager->SwitchState("HomeState");
}

}  // namespace Game::Core
