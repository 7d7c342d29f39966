#pragma once
// The runtime's UI: keeps its canvases up to date before rendering, and turns the
// primary pointer into UI events. A press goes to the top-most raycast target under the
// pointer (canvases by sorting order, then drawing order); handlers are looked up from
// the hit object upwards. Once the pointer moves past the drag threshold over a drag
// handler, the press becomes a drag and no longer counts as a click.
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class UISystem : public RuntimeService {
public:
    explicit UISystem(Runtime& runtime);
    ~UISystem() override;
    static UISystem& Get();
    static UISystem* Find();

    // Screen pixels the pointer must travel before a press turns into a drag.
    float dragThreshold = 10;

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Fits, lays out and redraws every canvas (the Render phase does it each frame).
    void UpdateCanvases();

    // Every raycast target under a screen point, top-most first (screen-overlay canvases).
    std::vector<RaycastResult> RaycastAll(Vector2 screen);
    // The top-most one, or nullptr.
    GameObject* Raycast(Vector2 screen);
    bool IsPointerOverUI() { return Raycast(_pointer.position) != nullptr; }

    // Reads Input and sends this frame's pointer events (EarlyUpdate phase).
    void ProcessPointer();
    const PointerEventData& Pointer() const { return _pointer; }

private:
    void Press(Vector2 position);
    void Release(Vector2 position);
    std::vector<Canvas*> SortedCanvases() const;

    Runtime& _runtime;
    int _inputSystem = 0, _renderSystem = 0;
    std::vector<Canvas*> _canvases;
    PointerEventData _pointer;
    // The objects holding the press and the drag, as references: either may be destroyed
    // while the finger is still down (a popup closing under it).
    Ref<GameObject> _press, _drag;
    void Refresh();
    bool _pressed = false;
    Vector2 _lastPosition{0, 0};
};

// The first handler of type T on the object or its parents (active and enabled ones),
// and the object it sits on.
template <typename T>
T* FindHandler(GameObject* go, GameObject** owner = nullptr);

}  // namespace engine::ui
