#pragma once
// Pointer events as UI components receive them. A component implements the handler
// interfaces it cares about; the event system looks for handlers on the hit object and
// then up its parents.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

struct PointerEventData {
    Vector2 position{0, 0};  // screen pixels, origin bottom-left
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};                          // since the previous event
    GameObject* pointerCurrentRaycast = nullptr;  // top-most hit under the pointer
    GameObject* pointerPress = nullptr;           // the object that took the press
    GameObject* pointerDrag = nullptr;            // the object that takes drags
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine::ui
