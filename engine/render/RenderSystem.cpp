#include "engine/render/RenderSystem.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/PassCollector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteMask.h"

namespace engine::render {

RenderSystem::RenderSystem(Runtime& runtime) : _runtime(runtime) {
    _framebuffer = std::make_unique<RenderTexture>(Screen::Width(), Screen::Height());
    _compositor.SetCacheBudget(Compositor::BudgetForScreen(Screen::Width(), Screen::Height()));
    RenderTexture::SetScreen(_framebuffer.get());
    _systemId = _runtime.AddSystem(Phase::Render, [this] { RenderFrame(); });
}

RenderSystem::~RenderSystem() {
    for (Renderer* r : _renderers) r->_system = nullptr;
    for (SpriteMask* m : _masks) m->_system = nullptr;
    if (RenderTexture::ScreenTarget() == _framebuffer.get()) RenderTexture::SetScreen(nullptr);
}

RenderSystem& RenderSystem::Get() { return Runtime::Current()->GetService<RenderSystem>(); }
RenderSystem* RenderSystem::Find() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<RenderSystem>() : nullptr;
}

std::shared_ptr<Overlay> RenderSystem::CreateOverlay(int sortingOrder) {
    auto o = std::make_shared<Overlay>(sortingOrder);
    o->_sequence = ++_sequence;
    _overlays.push_back(o);
    return o;
}

void RenderSystem::Register(Renderer* r) {
    auto it = std::find(_renderers.begin(), _renderers.end(), r);
    if (it != _renderers.end()) _renderers.erase(it);
    r->_sequence = ++_sequence;
    _renderers.push_back(r);
}
void RenderSystem::Unregister(Renderer* r) {
    // Kept in enabling order: passes then often need no sorting at all.
    auto it = std::find(_renderers.begin(), _renderers.end(), r);
    if (it != _renderers.end()) _renderers.erase(it);
    r->_system = nullptr;
}
void RenderSystem::Register(SpriteMask* m) {
    m->_sequence = ++_sequence;
    if (std::find(_masks.begin(), _masks.end(), m) == _masks.end()) _masks.push_back(m);
}
void RenderSystem::Unregister(SpriteMask* m) {
    std::erase(_masks, m);
    m->_system = nullptr;
}
void RenderSystem::Register(Camera* c) {
    c->_sequence = ++_sequence;
    if (std::find(_cameras.begin(), _cameras.end(), c) == _cameras.end()) _cameras.push_back(c);
}
void RenderSystem::Unregister(Camera* c) { std::erase(_cameras, c); }

void RenderSystem::ClearCaches() {
    _runLayers.Clear();
    _targets.clear();
    _compositor.ClearCache();
    _forceFull = true;
}

void RenderSystem::RunAfterRender(Camera& camera, RenderTexture* target) {
    RenderTexture* previous = RenderTexture::Active();
    auto keep = camera.TargetTexture();  // alive while callbacks may release it
    RenderTexture::SetActive(target);
    Ref<Camera> ref(&camera);
    camera.AfterRender(camera);
    if (ref && camera.GetGameObject()) {
        for (auto* h : camera.GetGameObject()->GetComponents<IPostRenderHandler>()) {
            if (!ref) break;
            h->OnPostRender(camera);
        }
    }
    RenderTexture::SetActive(previous == _framebuffer.get() ? nullptr : previous);
}

void RenderSystem::RenderCamera(Camera& camera) {
    RenderTexture* target = camera.TargetTexture() ? camera.TargetTexture().get() : _framebuffer.get();
    if (target == _framebuffer.get()) {
        _framebuffer->Resize(Screen::Width(), Screen::Height());
        _compositor.SetCacheBudget(Compositor::BudgetForScreen(Screen::Width(), Screen::Height()));
        _forceFull = true;  // drawn outside the damage bookkeeping
    }
    RenderPass pass;
    PassCollector::Collect(camera, target->Width(), target->Height(), _renderers, _masks, pass);
    const int W = target->Width(), H = target->Height();
    const RectInt whole{0, 0, W, H};
    // A camera drawing a band of its target keeps no retained copy: the rest of the
    // target is not its to know.
    const bool band = target != _framebuffer.get() && camera.DrawRect().has_value();
    const bool retain = target != _framebuffer.get() && long(W) * H <= RETAINED_TARGET_PIXELS &&
                        camera.clearFlags == CameraClearFlags::SolidColor && !band;
    if (!retain) {
        _targets.erase(camera.GetInstanceID());
        const RectInt drawn = band ? camera.DrawRect()->Intersect(whole) : whole;
        if (!drawn.Empty()) _drawer.DrawPass(pass, target->Image(), drawn, false);
        _stats.targetPixelsDrawn += drawn.Area();
    } else {
        auto found = _targets.find(camera.GetInstanceID());
        const bool full = found == _targets.end() || found->second.width != W || found->second.height != H;
        RetainedTarget& st = _targets[camera.GetInstanceID()];
        const size_t count = size_t(W) * H;
        std::vector<size_t> added;
        if (!full && DamageTracker::AppendOnly(pass, st.record, added)) {
            std::memcpy(target->Data(), st.pixels.data(), count * 4);
            for (size_t k : added) {
                _drawer.DrawEntries(pass, target->Image(), pass.entries[k].bounds, k, k + 1);
                _stats.targetPixelsDrawn += pass.entries[k].bounds.Intersect(whole).Area();
            }
            Remember(pass.entries, st.record.entries);
        } else {
            DamageRegion region(whole);
            DamageTracker::Track(pass, st.record, full, region);
            std::vector<RectInt> rects = full ? std::vector<RectInt>{whole} : region.Merged(fullRedrawThreshold);
            if (!full) std::memcpy(target->Data(), st.pixels.data(), count * 4);
            for (const RectInt& r : rects) {
                _drawer.DrawPass(pass, target->Image(), r, true);
                _stats.targetPixelsDrawn += r.Area();
            }
        }
        st.pixels.assign(target->Data(), target->Data() + count);
        st.width = W;
        st.height = H;
    }
    ++_stats.camerasDrawn;
    RunAfterRender(camera, target);
}

void RenderSystem::RenderFrame() {
    _stats = {};
    ++_frame;
    _compositor.BeginFrame();
    if (_forceFull) _targets.clear();
    if (_framebuffer->Width() != Screen::Width() || _framebuffer->Height() != Screen::Height()) {
        _framebuffer->Resize(Screen::Width(), Screen::Height());
        _forceFull = true;
    }
    std::vector<Ref<Camera>> cams;
    for (Camera* c : _cameras)
        if (c->IsActiveAndEnabled()) cams.emplace_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->_sequence < b->_sequence;
    });

    const int W = _framebuffer->Width(), H = _framebuffer->Height();
    const RectInt screen{0, 0, W, H};
    std::vector<RenderPass> passes;
    std::vector<int64_t> order;
    DamageRegion damage(screen);
    bool full = _forceFull;

    for (auto& ref : cams) {
        if (!ref || !ref->IsActiveAndEnabled()) continue;
        Camera& cam = *ref;
        if (cam.TargetTexture()) {
            RenderCamera(cam);
            continue;
        }
        passes.emplace_back();
        RenderPass& pass = passes.back();
        PassCollector::Collect(cam, W, H, _renderers, _masks, pass);
        order.push_back(cam.GetInstanceID());
        if (!_damage.SameView(pass)) full = true;
        _damage.TrackCamera(pass, full, damage);
        _runLayers.Prepare(pass, _drawer, _frame, fullRedrawThreshold, cacheLayers);
    }
    if (cacheLayers) _runLayers.EndFrame(_frame);
    if (!_damage.EndCameras(order)) full = true;

    // Overlays, by sorting order.
    std::vector<std::shared_ptr<Overlay>> overlays;
    std::erase_if(_overlays, [](const std::weak_ptr<Overlay>& w) { return w.expired(); });
    for (auto& w : _overlays)
        if (auto o = w.lock(); o && o->enabled) overlays.push_back(o);
    std::stable_sort(overlays.begin(), overlays.end(), [](auto& a, auto& b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->_sequence < b->_sequence;
    });
    const Affine2D overlayRaster{1, 0, 0, -1, 0, float(H)};
    for (auto& o : overlays)
        _damage.TrackOverlay(o->_sequence, PassCollector::Items(o->List(), overlayRaster), full, damage);
    _damage.EndOverlays(damage);

    // The region to recompose.
    std::vector<RectInt> rects = full ? std::vector<RectInt>{screen} : damage.Merged(fullRedrawThreshold);
    full = rects.size() == 1 && rects[0] == screen;
    _forceFull = false;
    _stats.fullRedraw = full;

    pixman_image_t* fb = _framebuffer->Image();
    for (const RectInt& r : rects) {
        // Inside a drawn rectangle only the damage itself is composited.
        long area = r.Area();
        const bool clip = !full && (area = damage.Clip(fb, r, &_compositor.clipRects)) < r.Area();
        if (!clip) DamageRegion::Unclip(fb);
        _compositor.clippedTarget = clip ? fb : nullptr;
        _stats.damagedPixels += area;
        if (passes.empty()) Compositor::Fill(_framebuffer->Image(), r, Color::Black());
        // Cameras beneath one whose sprite hides all of the rectangle are not drawn there.
        size_t firstPass = 0;
        for (size_t k = passes.size(); k-- > 1 && firstPass == 0;)
            if (PassDrawer::Occluder(passes[k], r) != PassDrawer::NONE) firstPass = k;
        for (size_t k = firstPass; k < passes.size(); ++k)
            _drawer.DrawPass(passes[k], _framebuffer->Image(), r, k == 0);
        for (auto& o : overlays) _drawer.DrawList(o->List(), overlayRaster, _framebuffer->Image(), r, {0, 0});
        if (clip) DamageRegion::Unclip(fb);
    }
    _compositor.clippedTarget = nullptr;
    _stats.camerasDrawn += int(passes.size());
    for (RenderPass& p : passes) {
        Ref<Camera> ref(p.camera);
        if (ref) RunAfterRender(*p.camera, _framebuffer.get());
    }
}

}  // namespace engine::render
