/*
 * Collects a canvas's elements and runs their in and out animations together. Show and Hide start
 * one routine per living element, then wait until the element states, which those routines set,
 * all match. The start and end events enclose that wait. The name hash is computed on demand and
 * kept until the name changes.
 */
#include "game/ui/framework/UICanvas.h"

#include "engine/core/GameObject.h"
#include "game/ui/framework/NameHash.h"

namespace BUI {

void UICanvas::SetCanvasName(std::string name) {
    _canvasName = std::move(name);
    _setHashKey = false;
}

int32_t UICanvas::HashCode() {
    if (!_setHashKey) {
        _hashCode = NameHash(_canvasName);
        _setHashKey = true;
    }
    return _hashCode;
}

void UICanvas::OnEnable() { ValidateUIElements(MasterCanvas); }

// Only the first call has an effect, so the roots-only choice and the master canvas must be known
// by then; later children are not added.
void UICanvas::ValidateUIElements(UIMasterCanvas* masterCanvas) {
    if (_hasElements) return;
    _hasElements = true;
    if (_rootsOnly) {
        for (engine::Transform* child : GetTransform()->Children())
            if (UIElement* e = child->GetGameObject()->GetComponent<UIElement>()) _elements.push_back(e);
    } else {
        _elements = GetComponentsInChildren<UIElement>(false);
    }
    if (masterCanvas)
        for (UIElement* e : _elements) e->MasterCanvas = masterCanvas;
}

bool UICanvas::CheckAllElementsReachedDesiredState(UIElement::State desiredState) const {
    // Destroyed elements are skipped, otherwise their last state could hold up Show or Hide
    // forever.
    for (const UIElement* e : _elements)
        if (engine::IsAlive(e) && e->ElementState != desiredState) return false;
    return true;
}

engine::Routine UICanvas::Show() {
    OnInAnimationStart.Invoke();
    for (UIElement* e : _elements)
        if (engine::IsAlive(e)) StartRoutine(e->AnimateIn());
    // Elements without an in animation also pass through Idle, so they do not block the wait.
    co_await engine::Until([this] { return CheckAllElementsReachedDesiredState(UIElement::State::Idle); });
    OnInAnimationEnd.Invoke();
}

engine::Routine UICanvas::Hide() {
    OnOutAnimationStart.Invoke();
    for (UIElement* e : _elements)
        if (engine::IsAlive(e)) StartRoutine(e->AnimateOut());
    co_await engine::Until([this] { return CheckAllElementsReachedDesiredState(UIElement::State::Hidden); });
    OnOutAnimationEnd.Invoke();
}

}  // namespace BUI
