#include "engine/render/RunLayers.h"

#include <pixman.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/PassDrawer.h"
#include "engine/render/Signature.h"

namespace engine::render {

namespace {

bool SameAsRecord(const PassEntry& e, const DamageRecord& r) {
    return e.id == r.id && e.signature == r.signature && e.bounds == r.bounds;
}

// Where each member of the run stood in the last frame's record (-1: not there). The two
// lists are mostly the same in the same order (members come at the end and leave from
// anywhere), so they are walked together; a lookup by id only when that fails.
void MatchRecord(const PassEntry* cur, size_t n, const std::vector<DamageRecord>& rec, std::vector<int>& out) {
    out.assign(n, -1);
    size_t q = 0;
    std::unordered_map<int64_t, int> byId;
    for (size_t k = 0; k < n; ++k) {
        if (q < rec.size() && rec[q].id == cur[k].id) {
            out[k] = int(q++);
        } else if (q + 1 < rec.size() && rec[q + 1].id == cur[k].id) {
            out[k] = int(q + 1);
            q += 2;
        } else {
            if (byId.empty())
                for (size_t p = 0; p < rec.size(); ++p) byId.emplace(rec[p].id, int(p));
            if (auto it = byId.find(cur[k].id); it != byId.end()) {
                out[k] = it->second;
                q = size_t(it->second) + 1;
            }
        }
    }
}

}  // namespace

RunLayer::~RunLayer() { Drop(); }

void RunLayer::Drop() {
    if (image) pixman_image_unref(image);
    image = nullptr;
    settled = 0;
    inLayer.clear();
}

size_t RunLayers::Bytes() const {
    size_t sum = 0;
    for (const auto& kv : _layers) sum += kv.second->Bytes();
    return sum;
}

RectInt RunLayers::KeptArea(const RenderPass& pass, size_t i, size_t j, const RectInt& target) {
    const PassEntry& first = pass.entries[i];
    RectInt area;
    if (first.interaction == SpriteMaskInteraction::VisibleInsideMask) {
        // Outside the masks' bounds (already a pixel wider than what they cover) the run
        // never shows; members come and go within them (paint).
        for (int m : pass.maskSets[first.maskSet]) area = area.Union(pass.masks[m].bounds);
    } else {
        // Seen outside its masks, a run shows wherever its members draw.
        for (size_t k = i; k < j; ++k) area = area.Union(pass.entries[k].bounds);
    }
    return area.Intersect(target);
}

void RunLayers::Prepare(RenderPass& pass, PassDrawer& drawer, uint64_t frame, float fullShare, bool enabled) {
    const auto& es = pass.entries;
    pass.runOf.assign(es.size(), -1);
    pass.runs.clear();
    pass.runEnd.clear();
    pass.runLive.clear();
    // The plain drawing (PassDrawer::hideOccluded off, to compare with) takes every masked
    // run through its masks where it is drawn.
    if (!enabled || !PassDrawer::hideOccluded) return;
    const RectInt target{0, 0, pass.width, pass.height};
    const size_t budget = BudgetFor(pass.width, pass.height);
    std::vector<int> prev;
    std::vector<uint8_t> changedNow, keptSame, inLayerNow;
    std::vector<RectInt> live;
    for (size_t i = 0; i < es.size();) {
        const PassEntry& e = es[i];
        size_t j = i + 1;
        if (e.interaction != SpriteMaskInteraction::None) {
            while (j < es.size() && es[j].interaction == e.interaction && es[j].maskSet == e.maskSet) ++j;
        }
        // Without masks a run is drawn straight (seen outside them) or not at all.
        if (e.interaction == SpriteMaskInteraction::None || e.maskSet < 0 || pass.maskSets[e.maskSet].empty()) {
            i = j;
            continue;
        }
        const std::vector<int>& set = pass.maskSets[e.maskSet];
        uint64_t key = Mix(Mix(uint64_t(pass.camera->GetInstanceID()), uint64_t(e.interaction)),
                           uint64_t(uint32_t(e.pos.layerValue)) << 32 | uint32_t(e.pos.order));
        for (int m : set) key = Mix(key, uint64_t(pass.masks[m].id));
        auto& slot = _layers[key];
        // Two runs with the same key in one frame: only the first keeps a layer.
        if (slot && slot->lastFrame == frame) {
            i = j;
            continue;
        }
        if (!slot) slot = std::make_unique<RunLayer>();
        RunLayer& layer = *slot;
        layer.lastFrame = frame;
        const size_t n = j - i;
        auto remember = [&](const std::vector<uint8_t>& changed) {
            Remember(es.data() + i, n, layer.members);
            layer.changed = changed;
        };

        // The masks' look: the kept pixels went through their coverage.
        uint64_t masks = Mix(0, uint64_t(e.interaction));
        for (int m : set) {
            const PassMask& pm = pass.masks[size_t(m)];
            masks = Mix(Mix(masks, uint64_t(pm.id)), pm.signature);
            masks = Mix(Mix(masks, uint64_t(uint32_t(pm.bounds.x)) << 32 | uint32_t(pm.bounds.y)),
                        uint64_t(uint32_t(pm.bounds.width)) << 32 | uint32_t(pm.bounds.height));
        }
        MatchRecord(es.data() + i, n, layer.members, prev);
        const auto& rec = layer.members;
        changedNow.assign(n, RunLayer::CAME);
        for (size_t k = 0; k < n; ++k)
            if (prev[k] >= 0) changedNow[k] = SameAsRecord(es[i + k], rec[size_t(prev[k])]) ? 0 : RunLayer::CHANGED;
        if (layer.width != pass.width || layer.height != pass.height || layer.masks != masks) {
            // Masks that changed (or a run not seen before): composed where drawn this
            // frame; kept from the next one if they stay.
            layer.Drop();
            layer.width = pass.width;
            layer.height = pass.height;
            layer.masks = masks;
            remember(changedNow);
            i = j;
            continue;
        }

        const RectInt area = KeptArea(pass, i, j, target);
        if (layer.image && layer.area.Intersect(area) != area) layer.Drop();  // made afresh below
        auto wasIn = [&](int p) {
            return layer.image && p >= 0 && size_t(p) < layer.inLayer.size() && layer.inLayer[size_t(p)];
        };
        // What the layer holds from now: members unchanged since the last frame, or in the
        // layer and changed now for the first time, kept in the record's order, that lie
        // beneath no live member before them (so that every live member is drawn over all
        // the layer's members where they meet, as the run's order has it).
        inLayerNow.assign(n, 0);
        live.clear();
        size_t settled = 0;
        int last = -1;
        for (size_t k = 0; k < n; ++k) {
            const int p = prev[k];
            // A layer made afresh takes no member that changed in the last frame (one that
            // came then is welcome): a card's sheet pinned in place for one frame before it
            // fades was composed whole into a new layer, again the next frame as it
            // changed, and dropped as it kept changing.
            bool keep = p > last && (!changedNow[k] || (wasIn(p) && !layer.changed[size_t(p)])) &&
                        (layer.image || layer.changed[size_t(p)] != RunLayer::CHANGED);
            for (size_t l = 0; keep && l < live.size(); ++l) keep = !live[l].Overlaps(es[i + k].bounds);
            if (keep) {
                inLayerNow[k] = 1;
                last = p;
                ++settled;
            } else {
                live.push_back(es[i + k].bounds);
            }
        }
        if (settled == 0) {
            layer.Drop();
            remember(changedNow);
            i = j;
            continue;
        }
        if (!layer.image) {
            const size_t bytes = size_t(area.width) * size_t(area.height) * 4;
            if (area.Empty() || Bytes() + bytes > budget) {
                remember(changedNow);
                i = j;
                continue;
            }
            layer.area = area;
            layer.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, area.width, area.height, nullptr, 0);
            layer.inLayer.clear();
        }

        // Where a member left the layer, changed in it or came into it, the layer is
        // composed again from all the members it holds now: masking does not distribute
        // over compositing at a mask's soft edge, so nothing is drawn over masked pixels.
        keptSame.assign(rec.size(), 0);
        for (size_t k = 0; k < n; ++k)
            if (inLayerNow[k] && !changedNow[k] && wasIn(prev[k])) keptSame[size_t(prev[k])] = 1;
        DamageRegion redo(layer.area);
        for (size_t p = 0; p < rec.size(); ++p)
            if (wasIn(int(p)) && !keptSame[p]) redo.Add(rec[p].bounds);
        for (size_t k = 0; k < n; ++k)
            if (inLayerNow[k] && (changedNow[k] || !wasIn(prev[k]))) redo.Add(es[i + k].bounds);
        const RectInt& kept = layer.area;
        std::vector<size_t> members;
        for (const RectInt& merged : redo.Merged(fullShare)) {
            const RectInt r = merged.Intersect(kept);
            if (r.Empty()) continue;
            Compositor::Fill(layer.image, {r.x - kept.x, r.y - kept.y, r.width, r.height}, Color::Clear());
            members.clear();
            for (size_t k = 0; k < n; ++k)
                if (inLayerNow[k] && es[i + k].bounds.Overlaps(r)) members.push_back(i + k);
            drawer.PutMasked(pass, members, layer.image, r, {kept.x, kept.y});
        }
        layer.settled = settled;
        layer.first = i;
        layer.inLayer = inLayerNow;
        remember(changedNow);

        const int index = int(pass.runs.size());
        pass.runs.push_back(&layer);
        pass.runEnd.push_back(j);
        size_t firstLive = i;
        while (firstLive < j && layer.inLayer[firstLive - i]) ++firstLive;
        pass.runLive.push_back(firstLive);
        for (size_t k = i; k < j; ++k) pass.runOf[k] = index;
        i = j;
    }
}

void RunLayers::EndFrame(uint64_t frame) {
    std::erase_if(_layers, [&](const auto& kv) { return kv.second->lastFrame != frame; });
}

}  // namespace engine::render
