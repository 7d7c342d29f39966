#pragma once
// One button of the extra-colour strip: a pattern thumbnail that is locked, available,
// picked, or waiting for a rewarded advert to unlock it.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Game::Rewards {

class ExtraColorPopup;

class ExtraColorButton : public engine::Behaviour {
public:
    enum class State : int32_t { Locked = 0, Unlocked = 1, Choosed = 2, WatchADToUnlock = 3 };

    engine::Event<> OnChooseExtraColor;
    engine::Event<> OnUnchooseExtraColor;

    ExtraColorPopup* Manager = nullptr;
    int32_t Index = 0;
    State ButtonState = State::Locked;

    // Scene data.
    engine::Ref<engine::ui::Button> _btn;
    engine::Ref<engine::ui::Image> _pattern;
    engine::Ref<engine::GameObject> _chooseFrame;
    engine::Ref<engine::GameObject> _lockedFrame;
    engine::Ref<engine::GameObject> _adFrame;
    engine::Ref<engine::ui::Image> _adIcon;
    engine::Ref<engine::GameObject> _adShadow;

    static constexpr float AD_ICON_MIN_ALPHA = 0.7f;
    static constexpr float AD_ICON_PULSE = 0.5f;

    // The press handler, bound to the engine button by the scene.
    void HandleButton();
    void SetPattern(std::shared_ptr<engine::render::Sprite> pattern);
    // The choose event keeps one handler that does nothing; the unchoose event is emptied.
    void ClearAction();

    void SetButton(bool buttonInteractable, bool chooseFrame, bool lockedFrame);
    void SetAdFrame(bool value);
    void SetInteractable(bool value);

    void Lock();
    void Unlock();
    void Choose();
    void SetToWatchAD();
    void Set(State state);

    bool Interactable() const { return _btn && _btn->Interactable(); }

    engine::Routine WatchADToUnlock();
};

}  // namespace Game::Rewards
