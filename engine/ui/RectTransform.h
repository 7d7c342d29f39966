#pragma once
// The layout box of a UI object, kept beside its Transform: anchors (fractions of the
// parent's rectangle), pivot (fraction of its own), anchored position (pivot relative to
// the anchors' reference point) and size delta (size beyond the anchors' span). It writes
// the object's local position; rotation and scale stay the Transform's.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Tweenable.h"
#include "engine/render/Rect.h"

namespace engine::ui {

class Graphic;
class CanvasGroup;
class RectMask2D;
class Canvas;
class LayoutGroup;
class ContentSizeFitter;
class LayoutElement;

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform : public Component, public IAnchoredPositionProperty {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Anchors (0,0)-(1,1) with zero offsets: fills the parent.
    void Stretch();

    Vector2 GetAnchoredPosition() const override { return _anchoredPosition; }
    void SetAnchoredPosition(const Vector2& position) override;

    Vector3 LocalScale() const { return GetTransform()->LocalScale(); }
    void SetLocalScale(const Vector3& s) { GetTransform()->SetLocalScale(s); }

    // The rectangle in the object's own space (pivot at the origin).
    render::Rect Rect() const;
    Vector2 Size() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // The world-space bounding box of the corners.
    render::Rect WorldRect() const;
    // A world point inside the rectangle (on the object's plane)?
    bool ContainsWorldPoint(Vector2 world) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, inset from it, with a size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    RectTransform* ParentRect() const;
    // Rewrites the local position from the parent's rectangle; children too when the
    // rectangle's shape changed.
    void Apply(bool children);
    // Moves on every change of the box (shape or position).
    uint64_t Stamp() const { return _stamp; }

    // The UI components on this object, entered by each one when it wakes and cleared when
    // it is destroyed: canvases walk and lay out their trees every frame, and looking the
    // parts up by type each time would cost more than the rest of the walk.
    struct Parts {
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
        Canvas* canvas = nullptr;
        LayoutGroup* layoutGroup = nullptr;
        ContentSizeFitter* fitter = nullptr;
        LayoutElement* element = nullptr;
    } parts;
    // Enters or clears one part (clearing only when it is still the one entered).
    template <typename T>
    static void Attach(GameObject* go, T* Parts::*slot, T* self) {
        RectTransform* rt = GetRectOf(go, true);
        if (rt && !(rt->parts.*slot)) rt->parts.*slot = self;
    }
    template <typename T>
    static void Detach(GameObject* go, T* Parts::*slot, T* self) {
        RectTransform* rt = GetRectOf(go, false);
        if (rt && rt->parts.*slot == self) rt->parts.*slot = nullptr;
    }
    static RectTransform* GetRectOf(GameObject* go, bool add);

protected:
    void Awake() override { Apply(false); }

private:
    void Changed(bool shape);

    Vector2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0}, _sizeDelta{100, 100};
    uint64_t _stamp = 1;
    // The parent's rect, remembered for the parent transform it belongs to.
    mutable Transform* _parentTransform = nullptr;
    mutable RectTransform* _parentRect = nullptr;
};

// A stamp source shared by the UI's components, so a canvas can tell that anything
// below it changed.
uint64_t NextUiStamp();

// A new UI object (GameObject with a RectTransform) under parent.
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);
// The RectTransform of an object, added when missing.
RectTransform* GetRect(GameObject* go);

}  // namespace engine::ui
