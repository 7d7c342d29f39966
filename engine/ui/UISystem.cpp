/*
 * Drives the UI once per frame: pointer events early, canvas updates just before drawing.
 * ProcessPointer turns the left mouse button and position into Press, drag steps and Release, all
 * sharing the event data in _pointer. Press raycasts through the sorted canvases and picks the
 * objects that take the press and the drag; later steps send their events to those objects, not to
 * whatever is under the pointer by then. FindHandler does the delivery search, from an object up
 * through its parents.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Returns the nearest enabled handler at or above go, and its object through owner, or null for
// both. An inactive object is passed over but the climb goes on. The dynamic_cast is needed
// because the handler interfaces are not related to the component base class.
template <typename T>
T* FindHandler(GameObject* go, GameObject** owner) {
    for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        GameObject* o = t->GetGameObject();
        if (!o->ActiveInHierarchy()) continue;
        for (auto& c : o->Components()) {
            if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
            if (T* h = dynamic_cast<T*>(c.get())) {
                if (owner) *owner = o;
                return h;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

// The template body lives in this .cpp, so other sources can link only against the types
// instantiated here. A new handler interface used elsewhere needs its own line.
template IPointerDownHandler* FindHandler<IPointerDownHandler>(GameObject*, GameObject**);
template IPointerUpHandler* FindHandler<IPointerUpHandler>(GameObject*, GameObject**);
template IPointerClickHandler* FindHandler<IPointerClickHandler>(GameObject*, GameObject**);
template IInitializePotentialDragHandler* FindHandler<IInitializePotentialDragHandler>(GameObject*, GameObject**);
template IBeginDragHandler* FindHandler<IBeginDragHandler>(GameObject*, GameObject**);
template IDragHandler* FindHandler<IDragHandler>(GameObject*, GameObject**);
template IEndDragHandler* FindHandler<IEndDragHandler>(GameObject*, GameObject**);

UISystem::UISystem(Runtime& runtime) : _runtime(runtime) {
    // Events before Update, so game code sees this frame's clicks; canvases before the
    // renderer draws (order 0).
    _inputSystem = _runtime.AddSystem(
        Phase::EarlyUpdate, [this] { ProcessPointer(); }, -100);
    _renderSystem = _runtime.AddSystem(
        Phase::Render, [this] { UpdateCanvases(); }, -100);
}

UISystem::~UISystem() {
    // Both callbacks capture this, so they must be gone before the object is.
    _runtime.RemoveSystem(_inputSystem);
    _runtime.RemoveSystem(_renderSystem);
}

UISystem& UISystem::Get() { return Runtime::Current()->GetService<UISystem>(); }
// For callers that may run without a runtime or before the service exists; Get needs a current
// runtime.
UISystem* UISystem::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<UISystem>() : nullptr;
}

void UISystem::Register(Canvas* canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), canvas) == _canvases.end()) _canvases.push_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) { std::erase(_canvases, canvas); }

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : _canvases)
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsDrawRoot()) out.push_back(c);
    // Lowest order first, which is drawing order. Canvases equal in both keys stay in the order
    // they registered.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->Order() < b->Order();
    });
    return out;
}

void UISystem::UpdateCanvases() {
    for (Canvas* c : SortedCanvases()) c->UpdateCanvas();
}

std::vector<RaycastResult> UISystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> hits;
    auto canvases = SortedCanvases();
    // Canvases and their entries are both walked backwards, so what is drawn last is hit first and
    // the front of the result is the top-most object.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) continue;  // world labels take no touches
        c->UpdateCanvas();  // layout and entries as of now, not as of the last frame
        const auto& entries = c->Entries();
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            if (!e->blocksRaycasts || !e->graphic->RaycastTarget()) continue;
            ENGINE_ASSERT(e->clip < static_cast<int>(c->Clips().size()), "a canvas entry's clip index out of range");
            // A negative clip index means the entry is not clipped. Otherwise a point outside the
            // clip misses, even where the graphic itself extends that far.
            if (e->clip >= 0 && !c->Clips()[e->clip].Contains(screen)) continue;
            if (!e->graphic->HitTest(screen)) continue;
            hits.push_back({e->graphic->GetGameObject(), e->graphic, c});
        }
    }
    return hits;
}

GameObject* UISystem::Raycast(Vector2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

void UISystem::Press(Vector2 position) {
    _pointer = PointerEventData{};
    _pointer.position = _pointer.pressPosition = position;
    _pointer.pointerCurrentRaycast = Raycast(position);
    // Set even when nothing is hit, so a press on empty space is followed until its release and
    // cannot turn into a press on something else midway.
    _pressed = true;
    _lastPosition = position;
    GameObject* hit = _pointer.pointerCurrentRaycast;
    if (!hit) return;

    GameObject* owner = nullptr;
    if (auto* down = FindHandler<IPointerDownHandler>(hit, &owner)) {
        // Filled in before the call so the handler already sees itself as the owner of the press.
        _pointer.pointerPress = owner;
        down->OnPointerDown(_pointer);
    }
    // Without a press handler, a click handler up the tree still takes the press.
    GameObject* clickOwner = nullptr;
    FindHandler<IPointerClickHandler>(hit, &clickOwner);
    if (!_pointer.pointerPress) _pointer.pointerPress = clickOwner;
    _pointer.eligibleForClick = true;

    if (FindHandler<IDragHandler>(hit, &owner)) {
        _pointer.pointerDrag = owner;
        // The search starts at the drag owner rather than the hit object, so a child that does not
        // take the drag is not told about it.
        if (auto* init = FindHandler<IInitializePotentialDragHandler>(owner)) init->OnInitializePotentialDrag(_pointer);
    }
    _press.Reset(_pointer.pointerPress);
    _drag.Reset(_pointer.pointerDrag);
}

// Reloads the raw pointers in the event data from _press and _drag, which hold the targets between
// frames. Callers run it before using the pointers and then test them for null.
void UISystem::Refresh() {
    _pointer.pointerPress = _press.Get();
    _pointer.pointerDrag = _drag.Get();
}

void UISystem::Release(Vector2 position) {
    Refresh();
    _pointer.position = position;
    _pointer.delta = position - _lastPosition;
    _pointer.pointerCurrentRaycast = Raycast(position);
    GameObject* press = _pointer.pointerPress;
    if (press) {
        // The order is up, click, end of drag. The up event goes to the press owner wherever the
        // pointer is; the click also depends on what lies under it now.
        if (auto* up = FindHandler<IPointerUpHandler>(press)) up->OnPointerUp(_pointer);
        GameObject* clickOwner = nullptr;
        auto* click = FindHandler<IPointerClickHandler>(_pointer.pointerCurrentRaycast, &clickOwner);
        // A click needs the release over the object that took the press.
        if (click && _pointer.eligibleForClick && clickOwner == press) {
            _pointer.clickCount = 1;
            click->OnPointerClick(_pointer);
        }
    }
    GameObject* drag = _pointer.pointerDrag;
    if (_pointer.dragging && drag)
        if (auto* end = FindHandler<IEndDragHandler>(drag)) end->OnEndDrag(_pointer);
    _pointer.pointerPress = nullptr;
    _pointer.pointerDrag = nullptr;
    // Clearing the targets and _pressed together returns to the idle state, in which
    // ProcessPointer accepts the next press.
    _press.Reset();
    _drag.Reset();
    _pointer.dragging = false;
    _pressed = false;
}

void UISystem::ProcessPointer() {
    Vector2 position = Input::MousePosition();
    // Down, movement and up are handled in that order in one pass, so a press and release within
    // the same frame still give a full click.
    if (Input::GetMouseButtonDown(0) && !_pressed) Press(position);

    if (_pressed) {
        Refresh();
        _pointer.position = position;
        _pointer.delta = position - _lastPosition;
        GameObject* drag = _pointer.pointerDrag;
        if (drag) {
            if (!_pointer.dragging && glm::length(position - _pointer.pressPosition) >= dragThreshold) {
                _pointer.dragging = true;
                _pointer.eligibleForClick = false;  // a press that became a drag is not a click
                if (auto* begin = FindHandler<IBeginDragHandler>(drag)) {
                    // A copy, so _pointer keeps the current position for the OnDrag below. With a
                    // press at x 100 and the pointer now at 112, the drag begins at 100 and the
                    // first OnDrag reports 112, moving the target by the full 12.
                    PointerEventData start = _pointer;
                    start.position = _pointer.pressPosition;  // the drag starts where the press did
                    start.delta = _pointer.position - _pointer.pressPosition;
                    begin->OnBeginDrag(start);
                }
                // The pressed object (a button inside a scroll view) lets go of the press.
                GameObject* press = _pointer.pointerPress;
                // An object that takes both press and drag keeps its press and gets the up event
                // on release.
                if (press && press != drag) {
                    if (auto* up = FindHandler<IPointerUpHandler>(press)) up->OnPointerUp(_pointer);
                    _pointer.pointerPress = nullptr;
                    // Needed as well as the line above, because Refresh would otherwise bring the
                    // press back from _press next frame and Release would send a second up event.
                    _press.Reset();
                }
            }
            // A pointer held still sends no drag events, though the drag stays open until the
            // release.
            if (_pointer.dragging && _pointer.delta != Vector2(0, 0))
                if (auto* d = FindHandler<IDragHandler>(drag)) d->OnDrag(_pointer);
        }
        _lastPosition = position;
    }

    if (Input::GetMouseButtonUp(0) && _pressed) Release(position);
}

}  // namespace engine::ui
