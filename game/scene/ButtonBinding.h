#pragma once
// Binds a button's press to a method of a scene component, as scene data would: the
// handler does nothing once the component is gone.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/framework/UIButton.h"

namespace Game::Scene {

template <typename T>
void Bind(BUI::UIButton* button, T* target, void (T::*method)()) {
    if (!button || !target) return;
    engine::Ref<T> ref(target);
    button->OnClick.Add([ref, method] {
        if (T* t = ref.Get()) (t->*method)();
    });
}

// A control's framework button, or else its engine button.
template <typename T>
void Bind(engine::GameObject* control, T* target, void (T::*method)()) {
    if (!control || !target) return;
    if (auto* bui = control->GetComponent<BUI::UIButton>()) return Bind(bui, target, method);
    if (auto* button = control->GetComponent<engine::ui::Button>()) {
        engine::Ref<T> ref(target);
        button->onClick.Add([ref, method] {
            if (T* t = ref.Get()) (t->*method)();
        });
    }
}

}  // namespace Game::Scene
