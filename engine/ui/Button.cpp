/*
 * Turns a button's state into the tint of a graphic and passes accepted clicks on to onClick. The
 * pointer handlers and the per-frame update share ApplyTint, which compares the wanted colour with
 * the last fade target and starts a fade when they differ; Update then advances it on unscaled
 * time. Interactability joins the button's own flag with a cached answer from the canvas groups.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->parts.graphic : GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    if (!_interactable) return false;
    // Transform stamps move on reparenting too, so a button moved under another group notices.
    uint64_t version = CanvasGroup::Version(), stamp = GetTransform()->ChangeStamp();
    // The group version starts at 1 and the cached one at 0, so the first query walks the groups;
    // later an unchanged pair skips the walk.
    if (version != _groupVersion || stamp != _groupStamp) {
        _groupVersion = version;
        _groupStamp = stamp;
        _groupsAllow = CanvasGroup::Of(GetGameObject()).interactable;
    }
    return _groupsAllow;
}

Color Button::StateColor() const {
    Color c = !IsInteractable() ? colors.disabledColor : _pressed ? colors.pressedColor : colors.normalColor;
    float m = colors.colorMultiplier;
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Button::ApplyTint(bool instant) {
    Graphic* g = Target();
    if (!g || transition != Transition::ColorTint) return;
    Color want = StateColor();
    if (instant || colors.fadeDuration <= 0) {
        _to = want;
        _fade = 1;
        g->SetTint(want);
        return;
    }
    // Update comes here each frame, so an unchanged target must not restart the fade. A new one
    // starts from the tint now shown, so a release halfway through a press fades back without a
    // jump.
    if (want == _to) return;
    _from = g->Tint();
    _to = want;
    _fade = 0;
}

void Button::OnEnable() {
    _pressed = false;
    ApplyTint(true);
}

void Button::OnDisable() {
    _pressed = false;
    if (Graphic* g = Target(); g && transition == Transition::ColorTint) g->SetTint(Color::White());
}

void Button::Update() {
    ApplyTint(false);  // groups may have changed interactability since the last frame
    if (_fade >= 1) return;
    _fade = std::min(1.0f, _fade + Time::UnscaledDeltaTime() / colors.fadeDuration);
    if (Graphic* g = Target()) g->SetTint(Color::Lerp(_from, _to, _fade));
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyTint(false);
}

void Button::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyTint(false);
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine::ui
