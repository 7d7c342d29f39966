#pragma once
// A player bot for unattended runs (--autoplay): while a stage can be sprayed it drags
// the finger over the canvas row by row, lifting it after each pass; it peels the last
// stencil by hand when the game waits for that; on the success screen it takes or
// declines the gift, closes a rating prompt and presses the next-level button; adverts
// are closed when they offer a close button. It feeds the same touch input a player's
// finger would, in the frame's input phase. Once the asked number of levels is finished
// and the last success screen has been left through its next-level button, it ends the
// run.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Game::Core {

class AutoPlayer : public engine::Behaviour {
public:
    // Stop after this many finished levels; negative: play on.
    int LevelsToPlay = -1;
    int LevelsFinished() const { return _levelsFinished; }

    // World units between the painted rows and between finger positions along a row.
    float RowSpacing = 0.8f;
    float StepLength = 0.55f;
    // Seconds the bot waits with the finger up after a pass, for the measurement.
    float PauseAfterPass = 0.5f;
    // Seconds the run goes on after the last level's next-level button.
    static constexpr float END_WAIT = 0.5f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void InputPhase();
    void Paint();
    bool PeelByHand();
    void OnSuccessScreen();
    void BuildPass();
    void Touch(const engine::Vector3& world, bool press);
    void Lift();

    int _system = 0;
    std::vector<engine::Vector3> _pass;
    size_t _next = 0;
    bool _down = false;
    float _wait = 0.0f;
    std::string _lastState;
    int _levelsFinished = 0;
    float _successTime = 0.0f;
    int _giftTries = 0;
    bool _nextPressed = false;
    float _quitTimer = -1.0f;
    int _peelFrame = -1;
};

}  // namespace Game::Core
