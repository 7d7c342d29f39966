/*
 * Shows a small panel of rendering figures over the screen while it is switched on. The overlay
 * pointer doubles as the on/off state: Toggle creates or drops it, and Update does nothing without
 * it. Draws and cache misses come from running totals, so the last totals are remembered and the
 * difference is shown.
 */
#include "engine/app/RenderFigures.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/Input.h"

namespace engine::app {

void RenderFigures::Toggle() {
    if (_overlay) {
        _overlay.reset();
        return;
    }
    _overlay = render::RenderSystem::Get().CreateOverlay(INT_MAX);  // over everything
    // Takes the current totals as the baseline; otherwise the first Update would show everything
    // counted before the panel opened.
    _lastDraws = render::RenderSystem::Get().GetCompositor().drawCount;
    _lastMisses = render::RenderSystem::Get().GetCompositor().cacheMisses;
}

std::string RenderFigures::Describe(const Frame& f) {
    const double damaged = f.screenPixels > 0 ? 100.0 * static_cast<double>(f.stats.damagedPixels) /
                                                    static_cast<double>(f.screenPixels)
                                              : 0.0;
    char text[320];
    std::snprintf(text, sizeof text,
                  "frame %.1f ms\n"
                  "damaged %.1f %%%s\n"
                  "items %d, cameras %d\n"
                  "draws %d, cache misses %d\n"
                  "cache %.1f of %.1f MB, text %.1f MB",
                  f.frameMs, damaged, f.stats.fullRedraw ? " (full)" : "", f.stats.itemsDrawn, f.stats.camerasDrawn,
                  f.draws, f.misses, static_cast<double>(f.cacheBytes) / 1048576.0,
                  static_cast<double>(f.cacheBudget) / 1048576.0, static_cast<double>(f.textBytes) / 1048576.0);
    return text;
}

void RenderFigures::Update(double frameMs) {
    if (!_overlay) return;
    render::RenderSystem& rs = render::RenderSystem::Get();
    const render::Compositor& c = rs.GetCompositor();
    Frame f;
    f.frameMs = frameMs;
    f.stats = rs.LastStats();
    f.screenPixels = static_cast<long>(Screen::Width()) * Screen::Height();
    // With 500 draws at the last Update and 512 now, 12 is shown. The totals must be stored after
    // this subtraction, or the difference would be zero.
    f.draws = c.drawCount - _lastDraws;
    f.misses = c.cacheMisses - _lastMisses;
    _lastDraws = c.drawCount;
    _lastMisses = c.cacheMisses;
    f.cacheBytes = c.CacheBytes();
    f.cacheBudget = c.CacheBudget();
    f.textBytes = rs.TextCacheBytes();

    // Top-left, on a dark panel, sized to the screen so it reads on any window.
    const float size = static_cast<float>(std::max(14, Screen::Height() / 60));
    // At a screen height of 1920 the text size is 32 and the panel 512 by 211.2, enough for the
    // five lines Describe writes. Below a height of 840 the size stays at 14.
    const float w = size * 16, h = size * 6.6f;
    // y counts from the bottom, so the panel's height and a half-size margin are taken off the
    // screen height.
    const render::Rect box{size * 0.5f, static_cast<float>(Screen::Height()) - h - size * 0.5f, w, h};
    render::TextStyle style;
    style.size = size;
    style.alignH = render::TextAlignH::Left;
    style.alignV = render::TextAlignV::Top;
    render::DrawList& list = _overlay->List();
    // The list lasts as long as the overlay, so the previous panel is removed before the new one
    // is added.
    list.Clear();
    list.AddRect(box, Color(0, 0, 0, 0.7f));
    list.AddText(Describe(f), style, {box.x + size * 0.4f, box.y, box.width - size * 0.8f, box.height - size * 0.3f});
}

}  // namespace engine::app
