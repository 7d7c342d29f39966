#include "game/core/states/AutoPlayer.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEngine.h"
#include "game/core/GameOptions.h"
#include "game/core/GameStatesManager.h"
#include "game/core/states/SuccessState.h"
#include "game/gameplay/background/GameCamera2D.h"
#include "game/gameplay/paint/PaintSystemEngine.h"
#include "game/gameplay/peel/CurlEffectController.h"
#include "game/gameplay/peel/CurlEffectHandler.h"
#include "game/gameplay/peel/RemoveCompletedTemplateManager.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/platform/mediation/screens/AdvertScreens.h"
#include "game/rewards/Gift.h"
#include "game/rewards/LevelProgressBar.h"
#include "game/rewards/MultipleFillBarButton.h"
#include "game/rewards/daily/DailyRewardPopup.h"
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
constexpr float NEXT_RETRY = 3.0f;
constexpr int64_t ONE_DAY_MS = 24LL * 60 * 60 * 1000;
constexpr int DAILY_GIFT_TRIES = 3;

using platform::mediation::MediationSdk;

std::string CurrentStateName() {
    GameStatesManager* manager = GameStatesManager::Instance();
    IGameState* state = manager ? manager->CurrentState() : nullptr;
    return state ? state->Name() : std::string();
}

// A canvas of that name showing on the screens or the popups master canvas.
BUI::UICanvas* VisibleCanvas(const std::string& name) {
    auto* ui = GameEngine::UIController();
    if (!ui) return nullptr;
    for (BUI::UIMasterCanvas* master : {ui->MasterCanvas(), ui->PopupsCanvas()}) {
        if (!master) continue;
        for (auto* c : master->FindVisibleCanvases())
            if (c->CanvasName() == name) return c;
    }
    return nullptr;
}

bool AnyPopupVisible() {
    auto* ui = GameEngine::UIController();
    return ui && ui->PopupsCanvas() && !ui->PopupsCanvas()->FindVisibleCanvases().empty();
}

// The active button named `name` on a visible canvas.
engine::GameObject* Control(const std::string& canvas, const std::string& name) {
    BUI::UICanvas* c = VisibleCanvas(canvas);
    if (!c) return nullptr;
    for (auto* b : c->GetGameObject()->GetComponentsInChildren<engine::ui::Button>(false))
        if (b->GetGameObject()->name == name) return b->GetGameObject();
    return nullptr;
}

// Fully grown in: the control and its parents up to their canvas are at full scale (a
// button still scaling in, or scaled away, is not there for a finger).
bool Grown(engine::GameObject* go) {
    float scale = 1.0f;
    // The canvas's own scale is the screen's, not an animation's.
    for (engine::Transform* t = go->GetTransform(); t && !t->GetGameObject()->GetComponent<engine::ui::Canvas>();
         t = t->Parent())
        scale *= t->LocalScale().x;
    return scale > 0.95f;
}

int RewardedCompleted() {
    auto* rt = engine::Runtime::Current();
    auto* sdk = rt ? rt->FindService<MediationSdk>() : nullptr;
    return sdk ? sdk->Shown().RewardedCompleted : 0;
}
}  // namespace

void AutoPlayer::Awake() {
    if (int n = Game::Core::GameOptions::NextDayAfter(); n >= 0) NextDayAfterLevel = n;
    engine::Ref<AutoPlayer> self(this);
    _system = engine::Runtime::Current()->AddSystem(engine::Phase::Input, [self] {
        if (auto* s = self.Get(); s && s->Enabled()) s->InputPhase();
    });
}

void AutoPlayer::OnDestroy() {
    if (_system && engine::Runtime::Current()) engine::Runtime::Current()->RemoveSystem(_system);
    _system = 0;
    // A run cut short (--frames) still says what it saw.
    if (!_summaryPrinted && engine::Runtime::Current()) {
        _summaryPrinted = true;
        engine::Log::Info(Summary());
    }
}

std::string AutoPlayer::Summary() const {
    MediationSdk::ShownCounts shown;
    if (auto* rt = engine::Runtime::Current())
        if (auto* sdk = rt->FindService<MediationSdk>()) shown = sdk->Shown();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char line[512];
    std::snprintf(line, sizeof line,
                  "Autoplay summary: levels=%d, interstitials=%d, rewarded=%d (completed %d, closed early %d), "
                  "banners=%d, cross-promo=%d, daily gifts=%d, gifts taken=%d, gifts declined=%d, multiple fills=%d, "
                  "peak rss=%.1f MB",
                  _levelsFinished, shown.Interstitials, shown.Rewarded, shown.RewardedCompleted,
                  shown.RewardedClosedEarly, shown.Banners, shown.CrossPromos, _tally.DailyGifts, _tally.GiftsTaken,
                  _tally.GiftsDeclined, _tally.MultipleFills, usage.ru_maxrss / 1024.0);
    return line;
}

void AutoPlayer::FinishRun() {
    if (!_summaryPrinted) {
        _summaryPrinted = true;
        engine::Log::Info(Summary());
    }
    engine::Application::Quit();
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

bool AutoPlayer::Tap(engine::GameObject* control) {
    if (!control || !control->ActiveInHierarchy() || _releasePending || !Grown(control)) return false;
    auto* rect = engine::ui::GetRect(control);
    if (!rect) return false;
    // Screen-overlay canvases lay out in screen pixels, y up, as the input reads them.
    const engine::Vector2 at = rect->WorldRect().Center();
    Lift();
    engine::Input::FeedPress(at);
    _tapAt = at;
    _releasePending = true;
    _wait = AFTER_TAP;
    return true;
}

void AutoPlayer::InputPhase() {
    const float dt = engine::Time::DeltaTime();
    if (_releasePending) {
        engine::Input::FeedRelease(_tapAt);
        _releasePending = false;
        return;
    }
    const std::string state = CurrentStateName();
    if (state != _lastState) {
        if (state == "SuccessState") {
            ++_levelsFinished;
            _successTime = 0.0f;
            _giftTries = 0;
            _fillPressed = false;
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
        if (_quitTimer < 0.0f) FinishRun();
        return;
    }
    const bool advert = WatchAdvert();
    if (_wait > 0.0f) {
        _wait -= dt;
        return;
    }
    if (advert) return;
    if (StepNextDay(state)) return;
    if (state == "GameplayState") {
        if (!PeelByHand()) Paint();
    } else if (state == "SuccessState") {
        _successTime += dt;
        OnSuccessScreen();
    } else if (state == "HomeState") {
        // A launch after the first starts on the home screen: the player presses play.
        auto* ui = GameEngine::UIController();
        if (!AnyPopupVisible() && ui && !ui->GetBlockUIInput()) Tap(Control("Home", "PlayButton"));
    }
}

bool AutoPlayer::WatchAdvert() {
    // Looked up once per game as well (a scan of every object each frame was a few % of
    // a whole run); an inactive one counts as absent, as the scan would have it.
    if (!_adverts) _adverts.Reset(engine::FindObjectOfType<platform::mediation::AdvertScreens>(true));
    auto* adverts = _adverts.Get();
    if (adverts && !adverts->GetGameObject()->ActiveInHierarchy()) adverts = nullptr;
    if (!adverts || !adverts->AdvertShown()) return false;
    Lift();
    _pass.clear();
    // An interstitial is closed as soon as it lets the player; a rewarded advert is
    // watched to the end, until it has paid.
    const bool rewarded = adverts->ShowingAdvert().Kind == platform::mediation::AdKind::Rewarded;
    if (_wait <= 0.0f && adverts->CloseButtonShown() && (!rewarded || adverts->SecondsLeft() <= 0.0))
        Tap(adverts->CloseButton());
    return true;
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

Game::UI::SuccessViewController* AutoPlayer::SuccessView() {
    // Found once per game: walking the whole interface for it every frame of a success
    // screen cost the run more than the bot's own decisions.
    if (auto* found = _successView.Get()) return found;
    auto* ui = GameEngine::UIController();
    if (!ui || !ui->MasterCanvas()) return nullptr;
    for (auto* v :
         ui->MasterCanvas()->GetGameObject()->GetComponentsInChildren<Game::UI::SuccessViewController>(true)) {
        _successView.Reset(v);
        return v;
    }
    return nullptr;
}

void AutoPlayer::OnSuccessScreen() {
    auto* ui = GameEngine::UIController();
    auto* success = GameStatesManager::Instance()->GetGameState<SuccessState>();
    auto* view = SuccessView();
    if (!ui || !success || !view) return;
    // A rating prompt: the player turns it down.
    if (AnyPopupVisible()) {
        if (ui->GetBlockUIInput()) return;
        if (!Tap(Control("RateApp", "No"))) _wait = 0.5f;
        return;
    }
    // Only what the player can see: the Success screen, once it is up.
    if (!VisibleCanvas("Success") || ui->GetBlockUIInput()) return;
    auto* bar = view->LevelProgressBar();
    auto* gift = bar ? bar->GetGift() : nullptr;
    const bool giftShown = gift && gift->_giftRectTransform &&
                           gift->_giftRectTransform->GetTransform()->LocalScale().x > 0.5f;
    if (giftShown && _giftTries < 2) {
        engine::GameObject* getIt = gift->_getItButton ? gift->_getItButton->GetGameObject() : nullptr;
        engine::GameObject* noThanks = gift->_noThanksButton ? gift->_noThanksButton->GetGameObject() : nullptr;
        if (_giftTries == 0) {
            // Take the gift (through its advert when it has one).
            _giftCompletedBefore = RewardedCompleted();
            if (Tap(getIt)) {
                _giftTries = 1;
                _wait = GIFT_RETRY;
            }
        } else if (RewardedCompleted() > _giftCompletedBefore || !(getIt && getIt->ActiveInHierarchy())) {
            // Paid (or free): the box opens by itself.
            ++_tally.GiftsTaken;
            _giftTries = 2;
        } else if (Tap(noThanks)) {
            // Its advert did not pay: decline it.
            ++_tally.GiftsDeclined;
            _giftTries = 2;
        }
        return;
    }
    const bool nextVisible = view->_nextLevelButton && view->_nextLevelButtonImage &&
                             view->_nextLevelButtonImage->GetColor().a > 0.99f &&
                             view->_nextLevelButton->Interactable();
    if (!nextVisible) return;
    // The multiple-fill offer: watch its advert once the result is in.
    auto* fill = view->MultipleFillBarButton();
    const bool fillLevel = MultipleFillEvery > 0 && _levelsFinished % MultipleFillEvery == 0;
    if (fillLevel && !_fillPressed && fill && fill->_button && fill->_button->Interactable()) {
        if (Tap(fill->_button->GetGameObject())) {
            _fillPressed = true;
            ++_tally.MultipleFills;
            _wait = GIFT_RETRY;
        }
        return;
    }
    if (_nextPressed) {
        // A tap that did not take (the screen was still settling): tap again.
        _nextRetry -= engine::Time::DeltaTime();
        if (_nextRetry > 0.0f) return;
    }
    if (Tap(view->_nextLevelButton->GetGameObject())) {
        _nextPressed = true;
        _nextRetry = NEXT_RETRY;
    }
}

bool AutoPlayer::StepNextDay(const std::string& state) {
    const int after = NextDayAfterLevel >= 0 ? NextDayAfterLevel : (LevelsToPlay >= 2 ? LevelsToPlay / 2 : 0);
    if (after <= 0 || _nextDay == NextDay::Done) return false;
    auto* ui = GameEngine::UIController();
    const bool blocked = ui && ui->GetBlockUIInput();
    switch (_nextDay) {
        case NextDay::Waiting: {
            // At the start of the next level, once its stencil is pinned.
            auto* player = GameEngine::PlayerController();
            if (_levelsFinished < after || state != "GameplayState" || !player || !player->AllowInput) return false;
            engine::Log::Info("Autoplay: going home to come back the next day");
            _nextDay = NextDay::OpenSettings;
            Lift();
            _pass.clear();
            return true;
        }
        case NextDay::OpenSettings:
            if (VisibleCanvas("Settings"))
                _nextDay = NextDay::PressHome;
            else if (!blocked)
                Tap(Control("Gameplay", "SettingsButton"));
            return true;
        case NextDay::PressHome:
            if (state == "HomeState") {
                _nextDay = NextDay::AtHome;
            } else if (!VisibleCanvas("Settings")) {
                _nextDay = NextDay::OpenSettings;
            } else if (!blocked) {
                Tap(Control("Settings", "Home"));
            }
            return true;
        case NextDay::AtHome:
            // A day passes with the game in the background; coming back to it runs the
            // start-up's daily check.
            engine::Clock::AddOffset(ONE_DAY_MS);
            engine::Log::Info("Autoplay: next day, " + engine::Clock::Now().ToString());
            _dailyCompletedBefore = RewardedCompleted();
            _giftTries = 0;
            _nextDayTimer = 0.0f;
            GameEngine::ShowDailyReward();
            _nextDay = NextDay::WatchGift;
            return true;
        case NextDay::WatchGift: {
            _nextDayTimer += engine::Time::DeltaTime();
            const bool paid = RewardedCompleted() > _dailyCompletedBefore;
            if (!VisibleCanvas("DailyReward")) {
                if (_nextDayTimer < 1.0f) return true;  // the popup is on its way
                const engine::DateTime taken = PrefsManager::Stats::Get_LastCollectedDailyRewardDate();
                if (taken.Date() == engine::Clock::Now().Date()) {
                    ++_tally.DailyGifts;
                    engine::Log::Info("Autoplay: daily gift taken");
                } else {
                    engine::Log::Warning("Autoplay: no daily gift was taken");
                }
                _nextDay = NextDay::PlayOn;
                return true;
            }
            if (paid || blocked) return true;  // the gift animation closes the popup
            auto* popup = engine::FindObjectOfType<Game::Rewards::DailyRewardPopup>();
            if (popup && popup->IsRequestOutstanding()) return true;
            if (_giftTries < DAILY_GIFT_TRIES) {
                if (Tap(Control("DailyReward", "Get"))) ++_giftTries;
            } else {
                Tap(Control("DailyReward", "Skip"));
            }
            return true;
        }
        case NextDay::PlayOn:
            if (state == "GameplayState") {
                _nextDay = NextDay::Done;
                return false;
            }
            if (state == "HomeState" && !AnyPopupVisible() && !blocked) Tap(Control("Home", "PlayButton"));
            return true;
        case NextDay::Done: return false;
    }
    return false;
}

}  // namespace Game::Core
