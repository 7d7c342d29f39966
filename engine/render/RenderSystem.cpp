/*
 * Turns the registered cameras, renderers, masks and overlays into pixels when the Render phase
 * calls RenderFrame. Cameras with a target texture are drawn at once by RenderCamera; screen
 * cameras are first collected into passes, compared with the last frame, and only then composited
 * rectangle by rectangle, through DrawBeneath and DrawAbove when the backdrop is used. The
 * registration lists hold raw pointers, so a component must unregister before it dies.
 * After-render callbacks can run any code, hence the Ref handles tested around them.
 */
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

// Renderers and masks may outlive the system, so their back pointers are cleared. The screen
// target is reset only if it is still this framebuffer, not one set since by another system.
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

// Only a weak pointer is kept here, so the caller's pointer decides the lifetime; RenderFrame
// drops the expired ones.
std::shared_ptr<Overlay> RenderSystem::CreateOverlay(int sortingOrder) {
    auto o = std::make_shared<Overlay>(sortingOrder);
    o->_sequence = ++_sequence;
    _overlays.push_back(o);
    return o;
}

// Registering again moves the renderer to the end with a new sequence number, which keeps the list
// in ascending sequence.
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
// Unlike a renderer, a mask registered again keeps its place in the list and only its sequence
// number is renewed.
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
    _backdrop.Release();
    _targets.clear();
    _compositor.ClearCache();
    _forceFull = true;
}

// A callback may destroy the camera, so the handle is tested after AfterRender and again before
// each handler. The active target is put back at the end, with the framebuffer restored as null.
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

// Draws by one of three routes: the whole target (or its band) afresh, the kept image with new
// entries drawn on top, or the kept image with its damaged rectangles redrawn.
void RenderSystem::RenderCamera(Camera& camera) {
    RenderTexture* target = camera.TargetTexture() ? camera.TargetTexture().get() : _framebuffer.get();
    if (target == _framebuffer.get()) {
        _framebuffer->Resize(Screen::Width(), Screen::Height());
        _compositor.SetCacheBudget(Compositor::BudgetForScreen(Screen::Width(), Screen::Height()));
        _forceFull = true;  // drawn outside the damage bookkeeping
    }
    RenderPass pass;
    PassCollector::Collect(camera, target->Width(), target->Height(), _renderers, _masks, pass, &_compositor);
    const int W = target->Width(), H = target->Height();
    const RectInt whole{0, 0, W, H};
    // A camera drawing a band of its target keeps no retained copy: the rest of the
    // target is not its to know.
    const bool band = target != _framebuffer.get() && camera.DrawRect().has_value();
    // The limit is inclusive: a 512 x 512 target is kept, a 513 x 512 one is not.
    const bool retain = target != _framebuffer.get() && long(W) * H <= RETAINED_TARGET_PIXELS &&
                        camera.clearFlags == CameraClearFlags::SolidColor && !band;
    if (!retain) {
        // Forgets any older copy, so that a camera which qualifies again later starts with a full
        // draw instead of a stale image.
        _targets.erase(camera.GetInstanceID());
        const RectInt drawn = band ? camera.DrawRect()->Intersect(whole) : whole;
        if (!drawn.Empty()) _drawer.DrawPass(pass, target->Image(), drawn, false);
        _stats.targetPixelsDrawn += drawn.Area();
    } else {
        auto found = _targets.find(camera.GetInstanceID());
        // Must be worked out before the operator[] below, which inserts a missing entry and may
        // invalidate the iterator.
        const bool full = found == _targets.end() || found->second.width != W || found->second.height != H;
        RetainedTarget& st = _targets[camera.GetInstanceID()];
        const size_t count = size_t(W) * H;
        std::vector<size_t> added;
        if (!full && DamageTracker::AppendOnly(pass, st.record, added)) {
            // The target may have been drawn on since, by callbacks for instance, so the kept
            // image is put back before anything is added to it.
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
        // Copied before the after-render callbacks run, so what they draw into the target never
        // enters the kept image.
        st.pixels.assign(target->Data(), target->Data() + count);
        st.width = W;
        st.height = H;
    }
    ++_stats.camerasDrawn;
    RunAfterRender(camera, target);
}

// Works in a fixed order: target cameras are drawn while screen passes are collected, then damage
// is gathered, the backdrop brought up to date, the framebuffer recomposed and the callbacks run.
// Damage is kept in two regions, beneath and above the split, because only the first makes the
// backdrop out of date.
void RenderSystem::RenderFrame() {
    _stats = {};
    ++_frame;
    _compositor.BeginFrame();
    // A forced redraw covers the small kept targets too, not just the screen.
    if (_forceFull) _targets.clear();
    if (_framebuffer->Width() != Screen::Width() || _framebuffer->Height() != Screen::Height()) {
        _framebuffer->Resize(Screen::Width(), Screen::Height());
        _forceFull = true;
    }
    // Held as Ref because RenderCamera runs callbacks inside the loop below, and these may destroy
    // or disable a camera whose turn is still to come.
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
    bool full = _forceFull;

    // A screen camera that clears the screen paints over everything drawn before it, so the
    // screen cameras before it are left out of the frame (their after-render callbacks still
    // run): one that comes on or goes off beneath it, as the snapshot camera does for a
    // photograph's frame, costs no drawing and no full redraw.
    size_t firstShown = 0;
    // Searches from the top down. With cameras A (clears), B (has a target), C (clears) and D
    // (does not clear), it stops at C: A is hidden, B still draws into its texture, and C and D
    // become passes. If no camera clears, the index stays 0 and none is hidden.
    for (size_t i = cams.size(); i-- > 0;)
        if (!cams[i]->TargetTexture() && cams[i]->clearFlags == CameraClearFlags::SolidColor) {
            firstShown = i;
            break;
        }
    std::vector<Ref<Camera>> hidden;

    for (size_t i = 0; i < cams.size(); ++i) {
        auto& ref = cams[i];
        if (!ref || !ref->IsActiveAndEnabled()) continue;
        Camera& cam = *ref;
        if (cam.TargetTexture()) {
            RenderCamera(cam);
            continue;
        }
        if (i < firstShown) {
            hidden.push_back(ref);
            continue;
        }
        passes.emplace_back();
        RenderPass& pass = passes.back();
        PassCollector::Collect(cam, W, H, _renderers, _masks, pass, &_compositor);
        order.push_back(cam.GetInstanceID());
        if (!_damage.SameView(pass)) full = true;
    }

    // Overlays, by sorting order.
    std::vector<std::shared_ptr<Overlay>> overlays;
    std::erase_if(_overlays, [](const std::weak_ptr<Overlay>& w) { return w.expired(); });
    // The locked pointers keep these overlays alive for the whole frame, even if their owners
    // release them in a callback.
    for (auto& w : _overlays)
        if (auto o = w.lock(); o && o->enabled) overlays.push_back(o);
    std::stable_sort(overlays.begin(), overlays.end(), [](auto& a, auto& b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->_sequence < b->_sequence;
    });
    // Flips y, since overlays count upwards and raster rows downwards: with H = 100, y = 30 lands
    // on row 70.
    const Affine2D overlayRaster{1, 0, 0, -1, 0, float(H)};
    std::vector<Backdrop::OverlayKey> overlayKeys;
    std::vector<std::vector<ItemRecord>> overlayItems;
    for (auto& o : overlays) {
        overlayKeys.push_back({o->sortingOrder, o->_sequence});
        overlayItems.push_back(PassCollector::Items(o->List(), overlayRaster, &_compositor));
    }

    // Where the drawing order splits into what the backdrop holds and what lies above
    // it; with no split, all of it lies "beneath".
    if (!keepBackdrop) _backdrop.Release();
    const bool split = keepBackdrop && _backdrop.Plan(passes, overlayKeys, overlayItems, screen, full);
    // The meaning of at.entry depends on at.pass: for a real pass it is an index into that pass's
    // entries, and when at.pass equals passes.size() it is an index into the overlays.
    const Backdrop::Split at = split ? _backdrop.At() : Backdrop::Split{passes.size(), overlays.size()};

    DamageRegion beneath(screen), above(screen);
    for (size_t k = 0; k < passes.size(); ++k) {
        RenderPass& pass = passes[k];
        if (k == at.pass)
            _damage.TrackCameraSplit(pass, full, at.entry, _backdrop.PreviousEntry(), beneath, above);
        else
            _damage.TrackCamera(pass, full, k < at.pass ? beneath : above);
        _runLayers.Prepare(pass, _drawer, _frame, fullRedrawThreshold, cacheLayers);
    }
    if (cacheLayers) _runLayers.EndFrame(_frame);
    // Can turn the frame into a full one after the passes were already tracked as partial; adding
    // the whole screen to the region beneath, further down, makes up for that.
    if (!_damage.EndCameras(order)) full = true;
    for (size_t j = 0; j < overlays.size(); ++j) {
        // A split inside a pass puts every overlay above it; otherwise only those from at.entry on
        // are above.
        const bool up = at.pass < passes.size() || j >= at.entry;
        _damage.TrackOverlay(overlays[j]->_sequence, std::move(overlayItems[j]), full, up ? above : beneath);
    }
    _damage.EndOverlays(beneath, above, [&](uint64_t id) { return split && _backdrop.WasAbove(id); });
    if (full) beneath.Add(screen);
    DamageRegion damage(screen);
    damage.Add(beneath);
    damage.Add(above);

    // The region to recompose.
    std::vector<RectInt> rects = full ? std::vector<RectInt>{screen} : damage.Merged(fullRedrawThreshold);
    // Merging may also end in the single screen rectangle, which then counts as a full redraw and
    // skips the clipping below.
    full = rects.size() == 1 && rects[0] == screen;
    // Cleared before the screen cameras' callbacks run, so an InvalidateAll called from one of
    // them holds for the next frame.
    _forceFull = false;
    _stats.fullRedraw = full;

    // True when the split falls among the overlays or does not cut through a masked run.
    const bool exact = split && (at.pass == passes.size() || Backdrop::SplitsNoRun(passes[at.pass], at.entry));
    DamageRegion redraw(screen);
    const bool through = split && _backdrop.Use(beneath, damage, full, exact, redraw);
    if (through) {
        // The backdrop first, where the scene beneath changed or it holds nothing yet.
        pixman_image_t* bd = _backdrop.Image();
        for (const RectInt& r : redraw.Merged(fullRedrawThreshold)) {
            // The area is what remains of r after clipping: none means nothing to draw, all of it
            // means the clip can go, and anything between makes the compositor treat the backdrop
            // as a clipped target.
            const long area = _backdrop.Clip(r, &_compositor.clipRects);
            if (area == 0) continue;
            if (area == r.Area()) DamageRegion::Unclip(bd);
            _compositor.clippedTarget = area < r.Area() ? bd : nullptr;
            DrawBeneath(passes, overlays, at, bd, r);
            _stats.backdropDrawnPixels += area;
        }
        DamageRegion::Unclip(bd);
        _compositor.clippedTarget = nullptr;
    }

    pixman_image_t* fb = _framebuffer->Image();
    for (const RectInt& r : rects) {
        // Inside a drawn rectangle only the damage itself is composited.
        long area = r.Area();
        // A full frame never calls Clip, so area stays r.Area(). Otherwise a 10 x 10 rectangle
        // with 60 damaged pixels gives area 60, stays clipped and adds 60 to the statistics, not
        // 100.
        const bool clip = !full && (area = damage.Clip(fb, r, &_compositor.clipRects)) < r.Area();
        if (!clip) DamageRegion::Unclip(fb);
        _compositor.clippedTarget = clip ? fb : nullptr;
        _stats.damagedPixels += area;
        if (through) {
            // Copies rather than blends, so the old pixels are replaced by the backdrop before
            // what lies above is drawn over it.
            pixman_image_composite32(PIXMAN_OP_SRC, _backdrop.Image(), nullptr, fb, r.x, r.y, 0, 0, r.x, r.y, r.width,
                                     r.height);
            DrawAbove(passes, overlays, at, fb, r);
            _stats.backdropPixels += area;
        } else {
            // With no screen camera nothing else would clear the last frame's overlays.
            if (passes.empty()) Compositor::Fill(fb, r, Color::Black());
            // Cameras beneath one whose sprite hides all of the rectangle are not drawn there.
            size_t firstPass = 0;
            // Tests passes from the top down to 1 and stops at the first with an occluder. Pass 0
            // needs no test, being the start when none is found.
            for (size_t k = passes.size(); k-- > 1 && firstPass == 0;)
                if (PassDrawer::Occluder(passes[k], r) != PassDrawer::NONE) firstPass = k;
            for (size_t k = firstPass; k < passes.size(); ++k) _drawer.DrawPass(passes[k], fb, r, k == 0);
            for (auto& o : overlays) _drawer.DrawList(o->List(), overlayRaster, fb, r, {0, 0});
        }
        if (clip) DamageRegion::Unclip(fb);
    }
    _compositor.clippedTarget = nullptr;
    _backdrop.EndFrame();
    _stats.camerasDrawn += int(passes.size());
    // Hidden cameras get their callbacks first, after all drawing is done, so they see the
    // finished frame. Each is tested because an earlier callback may have destroyed it.
    for (auto& ref : hidden)
        if (ref) RunAfterRender(*ref, _framebuffer.get());
    for (RenderPass& p : passes) {
        Ref<Camera> ref(p.camera);
        if (ref) RunAfterRender(*p.camera, _framebuffer.get());
    }
}

// Draws everything under the split into dst: whole passes, then either the lower entries of the
// split pass or the overlays before the split. It must stay in step with DrawAbove, so that each
// entry and overlay falls to exactly one of them.
void RenderSystem::DrawBeneath(const std::vector<RenderPass>& passes,
                               const std::vector<std::shared_ptr<Overlay>>& overlays, const Backdrop::Split& at,
                               pixman_image_t* dst, const RectInt& r) {
    const bool inPass = at.pass < passes.size();
    if (inPass) {
        // An entry beneath the split that hides all of r: nothing under it shows.
        const size_t from = PassDrawer::Occluder(passes[at.pass], r);
        // An occluder at or above the split belongs to DrawAbove and must not hide anything here,
        // or the backdrop would lack the scene behind it. With the split at entry 5, an occluder
        // at 3 leaves entries 3 and 4 to draw.
        if (from != PassDrawer::NONE && from < at.entry) {
            _drawer.DrawEntries(passes[at.pass], dst, r, from, at.entry);
            return;
        }
    }
    if (passes.empty()) Compositor::Fill(dst, r, Color::Black());
    const size_t whole = inPass ? at.pass : passes.size();
    size_t firstPass = 0;
    for (size_t k = whole; k-- > 1 && firstPass == 0;)
        if (PassDrawer::Occluder(passes[k], r) != PassDrawer::NONE) firstPass = k;
    for (size_t k = firstPass; k < whole; ++k) _drawer.DrawPass(passes[k], dst, r, k == 0);
    if (inPass) {
        // The split pass's clear and its entries beneath the split, as DrawPass would.
        const RenderPass& pass = passes[at.pass];
        const Camera& cam = *pass.camera;
        // On the screen the background is made opaque. A pass that does not clear gets a
        // transparent base only when it is the first; a later one must leave the passes beneath it
        // visible.
        if (cam.clearFlags == CameraClearFlags::SolidColor)
            Compositor::Fill(dst, r, pass.screen ? cam.backgroundColor.WithAlpha(1) : cam.backgroundColor);
        else if (at.pass == 0)
            Compositor::Fill(dst, r, Color::Clear());
        _drawer.DrawEntries(pass, dst, r, 0, at.entry);
        return;
    }
    // Reached only when the split lies among the overlays, so at.entry counts overlays here.
    const Affine2D overlayRaster{1, 0, 0, -1, 0, float(_framebuffer->Height())};
    for (size_t j = 0; j < at.entry && j < overlays.size(); ++j)
        _drawer.DrawList(overlays[j]->List(), overlayRaster, dst, r, {0, 0});
}

// Draws the rest over what DrawBeneath left, without the split pass's clear, which belongs to the
// backdrop. The later passes cannot wipe it either: RenderFrame starts its passes at the topmost
// clearing screen camera, so none after the first clears.
void RenderSystem::DrawAbove(const std::vector<RenderPass>& passes,
                             const std::vector<std::shared_ptr<Overlay>>& overlays, const Backdrop::Split& at,
                             pixman_image_t* dst, const RectInt& r) {
    size_t firstOverlay = at.entry;
    if (at.pass < passes.size()) {
        _drawer.DrawEntries(passes[at.pass], dst, r, at.entry, passes[at.pass].entries.size());
        for (size_t k = at.pass + 1; k < passes.size(); ++k) _drawer.DrawPass(passes[k], dst, r, false);
        firstOverlay = 0;
    }
    const Affine2D overlayRaster{1, 0, 0, -1, 0, float(_framebuffer->Height())};
    for (size_t j = firstOverlay; j < overlays.size(); ++j)
        _drawer.DrawList(overlays[j]->List(), overlayRaster, dst, r, {0, 0});
}

}  // namespace engine::render
