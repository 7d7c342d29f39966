#include "game/core/states/AutoPlayer.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/GameEngine.h"
#include "game/core/GameStatesManager.h"
#include "game/core/states/SuccessState.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/paint/PaintSystemEngine.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/platform/mediation/screens/AdvertScreens.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UICanvas.h"
#include "game/ui/framework/UIMasterCanvas.h"
#include "game/ui/screens/SuccessViewController.h"
#include "game/ui/screens/UIController.h"

namespace Game::Core {

namespace {
constexpr float TOUCH_OFFSET = 3.0f;
constexpr float OFFSET_BAND = 0.125f;
constexpr float PEEL_SWIPE = 10.0f;
constexpr int PEEL_FRAMES = 30;
constexpr float GIFT_RETRY = 4.0f;

std::string CurrentStateName() {
    GameStatesManager* manager = GameStatesManager::Instance();
    IGameState* state = manager ? manager->CurrentState() : nullptr;
    return state ? state->Name() : std::string();
}

Game::UI::SuccessViewController* SuccessView() {
    auto* ui = GameEngine::UIController();
    if (!ui || !ui->MasterCanvas()) return nullptr;
    for (auto* v : ui->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::SuccessViewController>(true))
        return v;
    return nullptr;
}
// A press on a control, as the player's tap would make it.
void Press(engine::GameObject* control) {
    if (!control) return;
    if (auto* bui = control->GetComponent<BUI::UIButton>())
        bui->OnClick.Invoke();
    else if (auto* button = control->GetComponent<engine::ui::Button>())
        button->onClick.Invoke();
}
}  // namespace

void AutoPlayer::Awake() {
    engine::Ref<AutoPlayer> self(this);
    _system = engine::Runtime::Current()->AddSystem(engine::Phase::Input, [self] {
        if (auto* s = self.Get(); s && s->Enabled()) s->InputPhase();
    });
}

void AutoPlayer::OnDestroy() {
    if (_system && engine::Runtime::Current()) engine::Runtime::Current()->RemoveSystem(_system);
    _system = 0;
}

void AutoPlayer::Touch(const engine::Vector3& world, bool press) {
    auto* camera = GameEngine::GameCamera2D();
    if (!camera || !camera->CameraComponent()) return;
    engine::Vector3 s = camera->CameraComponent()->WorldToScreenPoint(world);
    if (press)
        engine::Input::FeedPress({s.x, s.y});
    else
        engine::Input::FeedMove({s.x, s.y});
    _down = true;
}

void AutoPlayer::Lift() {
    if (!_down) return;
    engine::Input::FeedRelease(engine::Input::MousePosition());
    _down = false;
}

void AutoPlayer::InputPhase() {
    const float dt = engine::Time::DeltaTime();
    const std::string state = CurrentStateName();
    if (state != _lastState) {
        if (state == "SuccessState") {
            ++_levelsFinished;
            _successTime = 0.0f;
            _giftTries = 0;
            _nextPressed = false;
            engine::Log::Info("Autoplay: level finished (" + std::to_string(_levelsFinished) + ")");
        } else if (_lastState == "SuccessState" && LevelsToPlay >= 0 && _levelsFinished >= LevelsToPlay) {
            // The last level's success screen and its next-level button are done.
            _quitTimer = END_WAIT;
        }
        Lift();
        _pass.clear();
        _peelFrame = -1;
        _lastState = state;
    }
    if (_quitTimer >= 0.0f) {
        _quitTimer -= dt;
        if (_quitTimer < 0.0f) engine::Application::Quit();
        return;
    }
    // A placeholder advert on screen: close it once it offers the button.
    if (auto* adverts = engine::FindObjectOfType<platform::mediation::AdvertScreens>(); adverts && adverts->AdvertShown()) {
        Lift();
        if (adverts->CloseButtonShown()) adverts->HandleCloseButton();
        return;
    }
    if (_wait > 0.0f) {
        _wait -= dt;
        return;
    }
    if (state == "GameplayState") {
        if (!PeelByHand()) Paint();
    } else if (state == "SuccessState") {
        _successTime += dt;
        OnSuccessScreen();
    }
}

void AutoPlayer::BuildPass() {
    _pass.clear();
    _next = 0;
    auto* paint = GameEngine::PaintSystemEngine();
    if (!paint) return;
    const auto canvas = paint->Canvas();
    const float minX = canvas.CanvasMinPosition.x, maxX = canvas.CanvasMaxPosition.x;
    const float minY = canvas.CanvasMinPosition.y, maxY = canvas.CanvasMaxPosition.y;
    const float band = (maxY - minY) * OFFSET_BAND;
    bool leftToRight = true;
    // Rows are chosen by where the paint lands; the finger goes where it lands them.
    for (float paintY = minY + 0.3f; paintY < maxY; paintY += RowSpacing) {
        float fingerY = paintY - TOUCH_OFFSET;
        if (fingerY <= minY + band) fingerY = minY + (paintY - minY) / (1.0f + TOUCH_OFFSET / band);
        fingerY = std::min(fingerY, maxY - TOUCH_OFFSET - 0.05f);
        const float from = leftToRight ? minX + 0.3f : maxX - 0.3f;
        const float to = leftToRight ? maxX - 0.3f : minX + 0.3f;
        const int steps = std::max(1, static_cast<int>(std::abs(to - from) / StepLength));
        for (int i = 0; i <= steps; ++i) _pass.push_back({from + (to - from) * i / steps, fingerY, 0});
        leftToRight = !leftToRight;
    }
}

void AutoPlayer::Paint() {
    auto* player = GameEngine::PlayerController();
    if (!player || !player->AllowInput) {
        Lift();
        _pass.clear();
        return;
    }
    if (_pass.empty()) BuildPass();
    if (_next >= _pass.size()) {
        // A pass done: lift, let the measurement come, and go over the canvas again.
        Lift();
        _pass.clear();
        _wait = PauseAfterPass;
        return;
    }
    Touch(_pass[_next], !_down);
    ++_next;
}

bool AutoPlayer::PeelByHand() {
    auto* peel = GameEngine::RemoveCompletedTemplateManager();
    auto* curl = peel ? peel->CurlEffectController.Get() : nullptr;
    auto* handler = curl ? curl->_curlEffectHandler.Get() : nullptr;
    if (!handler || !handler->CanBeDragged || curl->PeelingCompleted) return false;
    auto* paint = GameEngine::PaintSystemEngine();
    if (!paint) return false;
    const auto canvas = paint->Canvas();
    const engine::Vector3 start = canvas.CanvasMinPosition + engine::Vector3(1.5f, 1.5f, 0);
    const engine::Vector3 dir = engine::Vector3(0.6f, 0.8f, 0) * PEEL_SWIPE;
    if (_peelFrame < 0) {
        _peelFrame = 0;
        Touch(start, true);
        return true;
    }
    if (++_peelFrame <= PEEL_FRAMES) {
        Touch(start + dir * (static_cast<float>(_peelFrame) / PEEL_FRAMES), false);
    } else {
        Lift();
        _peelFrame = -1;
        _wait = 1.0f;
    }
    return true;
}

void AutoPlayer::OnSuccessScreen() {
    auto* ui = GameEngine::UIController();
    auto* success = GameStatesManager::Instance()->GetGameState<SuccessState>();
    auto* view = SuccessView();
    if (!ui || !success || !view) return;
    // A rating prompt: the player closes it.
    if (ui->PopupsCanvas() && !ui->PopupsCanvas()->FindVisibleCanvases().empty()) {
        ui->HidePopups();
        _wait = 0.5f;
        return;
    }
    // Only what the player can see: the Success screen, once it is up.
    bool shown = false;
    for (auto* canvas : ui->MasterCanvas()->FindVisibleCanvases()) shown = shown || canvas->CanvasName() == "Success";
    if (!shown) return;
    auto* bar = view->LevelProgressBar();
    auto* gift = bar ? bar->GetGift() : nullptr;
    const bool giftShown = gift && gift->_giftRectTransform &&
                           gift->_giftRectTransform->GetTransform()->LocalScale().x > 0.5f;
    if (giftShown && !view->_nextLevelButton->Interactable()) {
        // Take the gift; if the advert for it does not pay, decline it.
        if (_giftTries == 0) {
            Press(gift->_getItButton ? gift->_getItButton->GetGameObject() : nullptr);
            _giftTries = 1;
            _wait = GIFT_RETRY;
        } else if (_giftTries == 1) {
            Press(gift->_noThanksButton ? gift->_noThanksButton->GetGameObject() : nullptr);
            _giftTries = 2;
        }
        return;
    }
    const bool nextVisible = view->_nextLevelButtonImage && view->_nextLevelButtonImage->GetColor().a > 0.99f;
    if (!_nextPressed && nextVisible && view->_nextLevelButton && view->_nextLevelButton->Interactable()) {
        _nextPressed = true;
        Press(view->_nextLevelButton->GetGameObject());
    }
}

}  // namespace Game::Core
