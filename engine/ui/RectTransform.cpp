/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position inside
 * the parent's rectangle. The setters store a value and call Changed, which takes a new stamp and
 * runs Apply to rewrite the Transform, going on to the children when the shape changed. Sizes are
 * not stored: Size works up the parent chain on every call, and the rectangle, corner and hit
 * methods build on it. Stamps come from one counter shared by the UI.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"

namespace engine::ui {

namespace {
uint64_t g_uiStamp = 1;
}

uint64_t NextUiStamp() { return ++g_uiStamp; }

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* GetRect(GameObject* go) { return go ? go->GetOrAddComponent<RectTransform>() : nullptr; }

// Detach passes add as false, so clearing a part does not put a new RectTransform on the object.
RectTransform* RectTransform::GetRectOf(GameObject* go, bool add) {
    if (!go) return nullptr;
    return add ? go->GetOrAddComponent<RectTransform>() : go->GetComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = GetTransform()->Parent();
    if (!p) return nullptr;
    // A parent is destroyed with its children, so a remembered rect of the same parent
    // transform is still that parent's.
    if (p == _parentTransform && _parentRect && _parentRect->IsAlive()) return _parentRect;
    // When the parent has no RectTransform, null is stored and the lookup repeats on the next
    // call, so one added later is found.
    _parentTransform = p;
    _parentRect = p->GetGameObject()->GetComponent<RectTransform>();
    return _parentRect;
}

Vector2 RectTransform::Size() const {
    Vector2 parentSize(0, 0);
    if (RectTransform* p = ParentRect()) parentSize = p->Size();
    // With a parent 400 wide, anchors 0.25 to 0.75 and a size delta of 20, the width is 400 * 0.5
    // + 20 = 220. Without a parent rect it is the size delta alone.
    return parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
}

render::Rect RectTransform::Rect() const {
    Vector2 s = Size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

void RectTransform::Apply(bool children) {
    Vector2 local = _anchoredPosition;
    if (RectTransform* p = ParentRect()) {
        render::Rect pr = p->Rect();
        Vector2 ps(pr.width, pr.height);
        // The reference point lies between the anchors at the pivot's fraction. In a parent 200
        // wide with a centred pivot, anchors 0 to 1 and pivot 0.5 give -100 + 200 * 0.5 = 0, the
        // parent's middle.
        Vector2 reference = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
        local += Vector2(pr.x, pr.y) + ps * reference;
    }
    Vector3 lp = GetTransform()->LocalPosition();
    GetTransform()->SetLocalPosition({local.x, local.y, lp.z});
    if (!children) return;
    for (Transform* c : GetTransform()->Children())
        if (auto* rt = c->GetGameObject()->GetComponent<RectTransform>()) rt->Apply(true);
}

void RectTransform::Changed(bool shape) {
    _stamp = NextUiStamp();
    Apply(shape);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == _anchorMin) return;
    _anchorMin = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == _anchorMax) return;
    _anchorMax = v;
    Changed(true);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == _anchorMin && max == _anchorMax) return;
    _anchorMin = min;
    _anchorMax = max;
    Changed(true);
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == _pivot) return;
    _pivot = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    if (v == _anchoredPosition) return;
    _anchoredPosition = v;
    // Children are placed from this rect's size and pivot, which a move leaves alone, so their
    // local positions still hold.
    Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    Changed(true);
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _anchoredPosition = {0, 0};
    _sizeDelta = {0, 0};
    Changed(true);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    render::Rect r = Rect();
    const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
    Vector2 local[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(local[i].x, local[i].y, 0, 1));
}

render::Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    Matrix4x4 inv = glm::inverse(GetTransform()->LocalToWorldMatrix());
    // Drop the point onto the object's plane along z (UI planes face the viewer).
    Vector4 p = inv * Vector4(world.x, world.y, GetTransform()->Position().z, 1);
    render::Rect r = Rect();
    return p.x >= r.x && p.x <= r.XMax() && p.y >= r.y && p.y <= r.YMax();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 parentSize(0, 0);
    if (RectTransform* p = ParentRect()) parentSize = p->Size();
    Vector2 d = _sizeDelta;
    // Solves the formula in Size for the size delta: parent 400, anchors 0 to 1 and a wanted size
    // of 300 store -100.
    d[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    Vector2 amin = _anchorMin, amax = _anchorMax, pos = _anchoredPosition, d = _sizeDelta;
    float a = end ? 1.0f : 0.0f;
    amin[axis] = a;
    amax[axis] = a;
    d[axis] = size;
    // For the right edge, inset 10, size 100 and pivot 0.5 give -10 - 50 = -60, which leaves the
    // rect's right side 10 inside the parent's.
    pos[axis] = end ? -inset - size * (1 - _pivot[axis]) : inset + size * _pivot[axis];
    bool shape = amin != _anchorMin || amax != _anchorMax || d != _sizeDelta;
    if (!shape && pos == _anchoredPosition) return;
    _anchorMin = amin;
    _anchorMax = amax;
    _sizeDelta = d;
    _anchoredPosition = pos;
    Changed(shape);
}

}  // namespace engine::ui
