#pragma once
// The two hints: the first-level hand that shows how to spray, and the peel hint shown
// while the last stencil waits to be peeled by hand. Who shows them when is the callers'
// business; this only switches them.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Animator.h"

namespace Game::Gameplay::Tutorial {

class TutorialController : public engine::Behaviour {
public:
    static constexpr float HAND_SCALE_DURATION = 0.2f;
    static constexpr const char* LAST_STAGE_TRIGGER = "LastStage";

    bool FirstLevelTutorialActive = false;
    bool PeelTutorialActive = false;

    engine::Ref<engine::GameObject> _firstLevelTutorialGO;
    engine::Ref<engine::Animator> _firstLevelTutorialAnimator;
    engine::Ref<engine::GameObject> _peelTutorialGO;
    engine::Ref<engine::Animator> _peelTutorialAnimator;

    void SetFirstLevelTutorialActive(bool value, bool lastStage);
    void SetFirstLevelTutorialActive(bool value);
    void SetPeelTutorialActive(bool value);

protected:
    void Awake() override;

private:
    void ScaleHand(bool value);
};

}  // namespace Game::Gameplay::Tutorial
