#pragma once
// Masked runs on the screen (paint blobs and tiles, a stencil sheet with its holes) keep
// their composed layer from frame to frame, already put through their masks' coverage:
// where nothing in the run changed, putting it down is one plain composite, with no
// coverage drawn and no members drawn again. The layer holds the run's settled members:
// those unchanged since the last frame or already in the layer, that lie beneath no live
// member before them in the run. The others (growing, just added) are live and drawn over
// the layer where needed. A settled member that changed is composed again in place where
// it was and is; one that changes frame after frame turns live. A layer is made only once its masks
// have stayed the same for a frame (a run whose masks move every frame is composed where
// it is drawn, as before), of members that did not change in the last frame, and dropped when
// the masks change. A run seen only inside its masks
// keeps just the part of the screen the masks cover; one seen outside them, just its
// members' bounds. All layers together keep to a budget of two screens' worth of pixels.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DamageTracker.h"
#include "engine/render/RenderPass.h"

typedef union pixman_image pixman_image_t;

namespace engine::render {

class PassDrawer;

struct RunLayer {
    // How a member stood against the frame before (`changed`).
    static constexpr uint8_t CAME = 1, CHANGED = 2;
    pixman_image_t* image = nullptr;    // null: not kept (yet)
    int width = 0, height = 0;          // of the target
    RectInt area;                       // of the target the image holds (its pixel (0, 0) at area.x, area.y)
    uint64_t masks = 0;                 // the look of the run's masks the image was put through
    std::vector<DamageRecord> members;  // the run as of the last frame
    std::vector<uint8_t> changed;       // per member: it changed (CHANGED) or came (CAME) in the last frame
    std::vector<uint8_t> inLayer;       // per member: composed into the image
    size_t settled = 0;                 // how many are
    size_t first = 0;                   // the run's first entry in this frame's pass
    // Whether entry `k` of this frame's pass is in the image.
    bool InLayer(size_t k) const { return k >= first && k - first < inLayer.size() && inLayer[k - first]; }
    uint64_t lastFrame = 0;
    size_t Bytes() const { return image ? size_t(area.width) * size_t(area.height) * 4 : 0; }
    void Drop();
    RunLayer() = default;
    RunLayer(const RunLayer&) = delete;
    RunLayer& operator=(const RunLayer&) = delete;
    ~RunLayer();
};

class RunLayers {
public:
    // Finds the pass's masked runs (a run of one member keeps a layer too: a static stencil
    // sheet seen outside its hole would otherwise be drawn and masked again wherever
    // anything above it changes), brings their layers up to date and marks the kept
    // ones in the pass (runOf, runs, runEnd, runLive). `enabled` false, or the plain drawing
    // (PassDrawer::hideOccluded off): no run keeps a layer.
    void Prepare(RenderPass& pass, PassDrawer& drawer, uint64_t frame, float fullShare, bool enabled);
    // Drops the layers no pass used in `frame`.
    void EndFrame(uint64_t frame);
    void Clear() { _layers.clear(); }
    // Bytes all kept layers hold.
    size_t Bytes() const;
    // What the layers may hold together for a target of width x height.
    static size_t BudgetFor(int width, int height) { return size_t(width) * size_t(height) * 4 * 2; }

private:
    // The part of the target the layer of the run [i, j) needs to hold.
    static RectInt KeptArea(const RenderPass& pass, size_t i, size_t j, const RectInt& target);
    std::unordered_map<uint64_t, std::unique_ptr<RunLayer>> _layers;
};

}  // namespace engine::render
