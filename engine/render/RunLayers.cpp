#include "engine/render/RunLayers.h"

#include <pixman.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/PassDrawer.h"
#include "engine/render/Signature.h"

namespace engine::render {

RunLayer::~RunLayer() {
    if (image) pixman_image_unref(image);
}

RectInt RunLayers::KeptArea(const RenderPass& pass, const PassEntry& first, const RectInt& target) {
    if (first.interaction != SpriteMaskInteraction::VisibleInsideMask) return target;
    // Outside the masks' bounds (already a pixel wider than what they cover) the run
    // never shows.
    RectInt area;
    for (int m : pass.maskSets[first.maskSet]) area = area.Union(pass.masks[m].bounds);
    return area.Intersect(target);
}

void RunLayers::Prepare(RenderPass& pass, PassDrawer& drawer, uint64_t frame, float fullShare, bool enabled) {
    const auto& es = pass.entries;
    pass.runOf.assign(es.size(), -1);
    pass.runs.clear();
    pass.runEnd.clear();
    pass.runLive.clear();
    if (!enabled) return;
    const RectInt target{0, 0, pass.width, pass.height};
    for (size_t i = 0; i < es.size();) {
        const PassEntry& e = es[i];
        size_t j = i + 1;
        if (e.interaction != SpriteMaskInteraction::None) {
            while (j < es.size() && es[j].interaction == e.interaction && es[j].maskSet == e.maskSet) ++j;
        }
        if (e.interaction == SpriteMaskInteraction::None || j - i < size_t(MIN_MEMBERS)) {
            i = j;
            continue;
        }
        uint64_t key = Mix(Mix(uint64_t(pass.camera->GetInstanceID()), uint64_t(e.interaction)),
                           uint64_t(uint32_t(e.pos.layerValue)) << 32 | uint32_t(e.pos.order));
        for (int m : pass.maskSets[e.maskSet]) key = Mix(key, uint64_t(pass.masks[m].id));
        auto& layer = _layers[key];
        // Two runs with the same key in one frame: only the first keeps a layer.
        if (layer && layer->lastFrame == frame) {
            i = j;
            continue;
        }
        const RectInt area = KeptArea(pass, e, target);
        bool fresh = !layer || layer->width != pass.width || layer->height != pass.height ||
                     layer->area.Intersect(area) != area;
        if (fresh) {
            layer = std::make_unique<RunLayer>();
            layer->width = pass.width;
            layer->height = pass.height;
            layer->area = area;
            layer->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, std::max(1, area.width), std::max(1, area.height),
                                                    nullptr, 0);
        }
        const RectInt kept = layer->area;
        const Vector2Int origin{kept.x, kept.y};
        layer->lastFrame = frame;
        const size_t n = j - i;
        size_t f = 0;
        if (!fresh) {
            const auto& rec = layer->members;
            while (f < n && f < rec.size() && es[i + f].id == rec[f].id && es[i + f].signature == rec[f].signature &&
                   es[i + f].bounds == rec[f].bounds)
                ++f;
            if (f < layer->settled) {
                // Settled members changed or went: take them out where they were.
                DamageRegion damage(target);
                for (size_t k = f; k < layer->settled; ++k) damage.Add(rec[k].bounds);
                for (const RectInt& merged : damage.Merged(fullShare)) {
                    const RectInt r = merged.Intersect(kept);
                    if (r.Empty()) continue;
                    Compositor::Fill(layer->image, {r.x - kept.x, r.y - kept.y, r.width, r.height}, Color::Clear());
                    for (size_t k = i; k < i + f; ++k)
                        if (es[k].bounds.Overlaps(r))
                            drawer.DrawList(*es[k].items, pass.toRaster, layer->image, r, origin);
                }
                layer->settled = f;
            }
        }
        for (size_t k = layer->settled; k < f; ++k)
            if (es[i + k].bounds.Overlaps(kept))
                drawer.DrawList(*es[i + k].items, pass.toRaster, layer->image, kept, origin);
        layer->settled = f;
        Remember(es.data() + i, j - i, layer->members);
        int index = int(pass.runs.size());
        pass.runs.push_back(layer.get());
        pass.runEnd.push_back(j);
        pass.runLive.push_back(i + layer->settled);
        for (size_t k = i; k < j; ++k) pass.runOf[k] = index;
        i = j;
    }
}

void RunLayers::EndFrame(uint64_t frame) {
    std::erase_if(_layers, [&](const auto& kv) { return kv.second->lastFrame != frame; });
}

}  // namespace engine::render
