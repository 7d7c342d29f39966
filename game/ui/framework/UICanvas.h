#pragma once
// A named screen or popup: a set of elements that animate in on Show() and out on
// Hide(). Its master canvas switches its scene object on and off around those routines.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/ui/framework/UIElement.h"

namespace BUI {

class UIAttachedCanvas;
class UIMasterCanvas;

class UICanvas : public engine::Behaviour {
public:
    std::vector<UIAttachedCanvas*> AttachedCanvases;
    engine::Event<> OnInAnimationStart, OnInAnimationEnd, OnOutAnimationStart, OnOutAnimationEnd;

    const std::string& CanvasName() const { return _canvasName; }
    // The name is scene data, set while the scene is built.
    void SetCanvasName(std::string name);
    void SetRootsOnly(bool rootsOnly) { _rootsOnly = rootsOnly; }

    int32_t HashCode();
    UIMasterCanvas* MasterCanvas = nullptr;

    engine::Routine Show();
    engine::Routine Hide();
    // True when every element is in the state; true for a canvas without elements.
    bool CheckAllElementsReachedDesiredState(UIElement::State desiredState) const;
    // Collects the element list once and hands the master canvas to the elements.
    void ValidateUIElements(UIMasterCanvas* masterCanvas);

    bool HasElementList() const { return _hasElements; }
    const std::vector<UIElement*>& Elements() const { return _elements; }

protected:
    void OnEnable() override;

private:
    std::string _canvasName = "Blank Canvas";
    bool _rootsOnly = false;
    bool _hasElements = false;
    std::vector<UIElement*> _elements;
    bool _setHashKey = false;
    int32_t _hashCode = 0;
};

}  // namespace BUI
