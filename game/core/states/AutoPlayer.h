#pragma once
// A player bot for unattended runs (--autoplay): on the home screen it presses play;
// while a stage can be sprayed it drags the finger over the canvas row by row, lifting
// it after each pass; it peels the last stencil by hand when the game waits for that; on
// the success screen it watches the multiple-fill advert now and then, takes the gift
// (or declines it when its advert does not pay), turns down a rating prompt and presses
// the next-level button. Adverts are watched: an interstitial is closed once its close
// button appears, a rewarded one only after it has paid. Once in a run (after
// NextDayAfterLevel levels) it lets a day pass on the game's clock, goes home through
// the settings popup, takes the daily gift through its advert and plays on. It feeds the
// same touch input a player's finger would, in the frame's input phase: buttons are
// tapped where they are on screen. Once the asked number of levels is finished and the
// last success screen has been left through its next-level button, it prints one summary
// line and ends the run.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Game::UI {
class SuccessViewController;
}
namespace platform::mediation {
class AdvertScreens;
}

namespace Game::Core {

class AutoPlayer : public engine::Behaviour {
public:
    // Stop after this many finished levels; negative: play on.
    int LevelsToPlay = -1;
    int LevelsFinished() const { return _levelsFinished; }
    // After this many finished levels the bot lets a day pass and takes the daily gift;
    // negative: half-way through LevelsToPlay (never when it plays on without end or
    // plays a single level); 0: never. Set from "--next-day-after N".
    int NextDayAfterLevel = -1;

    // The multiple-fill advert is watched on every this many levels' success screens (a
    // rewarded advert pushes the next interstitial a full spacing away, so watching it
    // every time would leave no room for interstitials); 0: never.
    int MultipleFillEvery = 3;

    // World units between the painted rows and between finger positions along a row.
    float RowSpacing = 0.8f;
    float StepLength = 0.55f;
    // Seconds the bot waits with the finger up after a pass, for the measurement.
    float PauseAfterPass = 0.5f;
    // Seconds the run goes on after the last level's next-level button.
    static constexpr float END_WAIT = 0.5f;
    // Seconds after a tap before the bot acts again: the button's squeeze runs first.
    static constexpr float AFTER_TAP = 0.9f;

    // What the bot did, for the summary line.
    struct Tally {
        int GiftsTaken = 0, GiftsDeclined = 0, DailyGifts = 0, MultipleFills = 0;
    };
    const Tally& Done() const { return _tally; }
    // "Autoplay summary: levels=…, interstitials=…, rewarded=… (completed …, closed
    // early …), banners=…, cross-promo=…, daily gifts=…, …"
    std::string Summary() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    enum class NextDay { Waiting, OpenSettings, PressHome, AtHome, WatchGift, PlayOn, Done };

    void InputPhase();
    bool WatchAdvert();
    void Paint();
    bool PeelByHand();
    void OnSuccessScreen();
    Game::UI::SuccessViewController* SuccessView();
    bool StepNextDay(const std::string& state);
    void BuildPass();
    void Touch(const engine::Vector3& world, bool press);
    void Lift();
    // Taps the middle of a UI control: pressed this frame, released on the next.
    bool Tap(engine::GameObject* control);
    void FinishRun();

    int _system = 0;
    std::vector<engine::Vector3> _pass;
    size_t _next = 0;
    bool _down = false;
    float _wait = 0.0f;
    std::string _lastState;
    int _levelsFinished = 0;
    float _successTime = 0.0f;
    int _giftTries = 0;
    int _giftCompletedBefore = 0;
    bool _fillPressed = false;
    bool _nextPressed = false;
    float _nextRetry = 0.0f;
    float _quitTimer = -1.0f;
    int _peelFrame = -1;
    bool _releasePending = false;
    engine::Vector2 _tapAt{0, 0};
    NextDay _nextDay = NextDay::Waiting;
    float _nextDayTimer = 0.0f;
    int _dailyCompletedBefore = 0;
    Tally _tally;
    // The success screen's view, found on first need; weak, so a rebuilt interface is
    // looked up again.
    engine::Ref<Game::UI::SuccessViewController> _successView;
    engine::Ref<::platform::mediation::AdvertScreens> _adverts;
    bool _summaryPrinted = false;
};

}  // namespace Game::Core
