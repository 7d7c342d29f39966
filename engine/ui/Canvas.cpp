/*
 * Flattens the tree under a canvas into a draw list and hands it to a screen overlay or a world
 * renderer. UpdateCanvas fits the root to the screen, runs layout, walks the active objects into
 * entries and clip rectangles, and hashes them; the list is refilled when the hash moves. The walk
 * and the hash come after layout so that they see the final rectangles. Entries hold raw pointers
 * to graphics and describe the tree as it stood at the last walk.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WorldCanvasRenderer.h"

namespace engine::ui {

namespace {
uint64_t g_canvasOrder = 0;

// One FNV-style step, xor then multiply: the result depends on the order of the values too, so two
// siblings trading places change the hash.
inline void Mix(uint64_t& h, uint64_t v) { h = (h ^ v) * 1099511628211ull; }

render::Rect Intersect(const render::Rect& a, const render::Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

Canvas::Canvas() : _order(++g_canvasOrder) {}

Canvas::~Canvas() {
    if (UISystem* ui = UISystem::Find()) ui->Unregister(this);
}

void Canvas::SetSortingOrder(int order) {
    _sortingOrder = order;
    if (_overlay) _overlay->sortingOrder = order;
}

Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // Keeps overwriting the result on the way up, so the topmost canvas wins; with none above, the
    // canvas is its own root.
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::IsDrawRoot() const {
    Transform* p = GetTransform()->Parent();
    if (!p) return true;
    return overrideSorting || !p->GetGameObject()->GetComponentInParent<Canvas>();
}

void Canvas::Awake() { RectTransform::Attach<Canvas>(GetGameObject(), &RectTransform::Parts::canvas, this); }
void Canvas::OnDestroy() { RectTransform::Detach<Canvas>(GetGameObject(), &RectTransform::Parts::canvas, this); }

void Canvas::OnEnable() {
    GetRect(GetGameObject());
    UISystem::Get().Register(this);
    _signature = 0;
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->Unregister(this);
    _overlay.reset();  // nothing of a hidden canvas stays on screen
    if (_worldRenderer) _worldRenderer->SetEnabled(false);
}

WorldCanvasRenderer* Canvas::GetWorldRenderer() {
    if (!_worldRenderer) {
        _worldRenderer = GetGameObject()->GetOrAddComponent<WorldCanvasRenderer>();
        _worldRenderer->canvas = this;
    }
    return _worldRenderer;
}

void Canvas::FitToScreen() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || GetTransform()->Parent()) {
        _scale = 1;
        return;
    }
    Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    auto* scaler = GetComponent<CanvasScaler>();
    _scale = scaler ? scaler->ScaleFor(screen) : 1.0f;
    RectTransform* rt = GetRect(GetGameObject());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    // On a 1920x1080 screen with a scale of 2 the rectangle is 960x540 units, and the local scale
    // of 2 brings it back to 1920x1080 pixels, centred on (960, 540).
    rt->SetSizeDelta(screen / _scale);
    GetTransform()->SetLocalScale({_scale, _scale, 1});
    GetTransform()->SetLocalRotation(math::Identity());
    GetTransform()->SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

void Canvas::Walk(GameObject* go, float alpha, bool blocks, int clip, bool root) {
    if (!go->ActiveSelf()) return;
    // Objects without a rect hold no UI parts, but their children may.
    if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        const RectTransform::Parts& p = rt->parts;
        // That canvas collects this subtree in its own UpdateCanvas; going on here would draw it
        // twice. The root flag keeps the walk from stopping at the canvas it starts from.
        if (!root && p.canvas && p.canvas->IsDrawRoot()) return;  // draws on its own
        if (CanvasGroup* g = p.group) {
            alpha = g->ignoreParentGroups ? g->GetAlpha() : alpha * g->GetAlpha();
            blocks = g->ignoreParentGroups ? g->BlocksRaycasts() : blocks && g->BlocksRaycasts();
        }
        if (p.graphic && p.graphic->Enabled()) _entries.push_back({p.graphic, rt, alpha, blocks, clip});
        if (RectMask2D* mask = p.mask; mask && mask->Enabled()) {
            render::Rect r = mask->ClipRect();
            if (clip >= 0) r = Intersect(r, _clips[clip]);
            _clips.push_back(r);
            // Alpha, blocks and clip are passed by value, so a mask reaches its descendants and
            // not its siblings. A graphic on the mask's own object was added above with the outer
            // clip.
            clip = static_cast<int>(_clips.size()) - 1;
        }
    }
    for (Transform* c : go->GetTransform()->Children()) Walk(c->GetGameObject(), alpha, blocks, clip, false);
}

void Canvas::CollectEntries() {
    _entries.clear();
    _clips.clear();
    if (!IsActiveAndEnabled()) return;
    Walk(GetGameObject(), 1.0f, true, -1, true);
}

// blocksRaycasts is left out: it is not handed to Populate, so a change to it needs no new draw
// list.
uint64_t Canvas::Signature() const {
    uint64_t h = 1469598103934665603ull;
    Mix(h, static_cast<uint64_t>(Screen::Width()) << 32 | static_cast<uint32_t>(Screen::Height()));
    for (const Entry& e : _entries) {
        GameObject* go = e.graphic->GetGameObject();
        Mix(h, reinterpret_cast<uintptr_t>(e.graphic));
        Mix(h, e.graphic->Stamp());
        Mix(h, go->GetTransform()->ChangeStamp());
        Mix(h, e.rect->Stamp());
        Mix(h, static_cast<uint64_t>(e.alpha * 65535.0f));
        Mix(h, static_cast<uint64_t>(e.clip) + 1);  // -1 (no clip) mixes as 0
    }
    for (const render::Rect& r : _clips) {
        // Counted in sixteenths of a unit: a clip edge moving from 10.00 to 10.03 stays at 160 and
        // does not cause a rebuild by itself.
        Mix(h, static_cast<uint64_t>(static_cast<int64_t>(r.x * 16)));
        Mix(h, static_cast<uint64_t>(static_cast<int64_t>(r.y * 16)));
        Mix(h, static_cast<uint64_t>(static_cast<int64_t>(r.width * 16)));
        Mix(h, static_cast<uint64_t>(static_cast<int64_t>(r.height * 16)));
    }
    return h;
}

void Canvas::UpdateCanvas() {
    if (!IsActiveAndEnabled() || !IsDrawRoot()) return;
    FitToScreen();
    RunLayout(GetGameObject());
    CollectEntries();
    uint64_t signature = Signature();

    const bool overlay = renderMode == RenderMode::ScreenSpaceOverlay;
    if (overlay && !_overlay) {
        _overlay = render::RenderSystem::Get().CreateOverlay(_sortingOrder);
        // A new overlay has not been given the list yet. Without forgetting the old hash, an
        // unchanged tree would return early below and the overlay would not be filled.
        _signature = 0;
    }
    if (!overlay) {
        _overlay.reset();
        GetWorldRenderer()->SetEnabled(true);
    }
    if (signature == _signature) return;
    _signature = signature;
    ++_rebuilds;
    _list.Clear();
    for (const Entry& e : _entries) {
        if (e.clip >= 0) _list.PushClip(_clips[e.clip]);
        e.graphic->Populate(_list, render::WorldAffine(*e.graphic->GetTransform()), e.alpha);
        if (e.clip >= 0) _list.PopClip();
    }
    if (_overlay) _overlay->List() = _list;
    if (_worldRenderer) _worldRenderer->Changed();
}

}  // namespace engine::ui
