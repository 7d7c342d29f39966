#pragma once
// A clickable control: raises OnClick when a press and release land on it while it is
// interactable (its own flag and every canvas group above), and tints its target graphic
// for the normal, pressed and disabled states.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

enum class Transition { None, ColorTint };

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of unscaled time
};

class Button : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    Event<> onClick;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition; the graphic on the same object when unset.
    Ref<Graphic> targetGraphic;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    // Own flag and the canvas groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Graphic* Target() const;
    Color StateColor() const;
    void ApplyTint(bool instant);

    bool _interactable = true;
    bool _pressed = false;
    // What the canvas groups above allow, kept until a group or the parent chain changes.
    mutable uint64_t _groupVersion = 0, _groupStamp = 0;
    mutable bool _groupsAllow = true;
    Color _from, _to;
    float _fade = 1;  // progress of the running tint fade, 1 = done
};

}  // namespace engine::ui
