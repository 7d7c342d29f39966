#pragma once
// Long runs of masked renderers on the screen (paint blobs) keep their composed layer
// from frame to frame. The layer holds the run's settled members: those unchanged since
// the last frame, up to the first that changed. Later ones (growing, just added) are
// live and drawn over the layer where needed; settled members that changed or went are
// taken out where they were. A run seen only inside its masks keeps just the part of the
// screen the masks cover (paint is kept for the picture, not for the whole screen).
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
    pixman_image_t* image = nullptr;
    int width = 0, height = 0;          // of the target
    RectInt area;                       // of the target the image holds (its pixel (0, 0) at area.x, area.y)
    std::vector<DamageRecord> members;  // the run as of the last frame
    size_t settled = 0;                 // members [0, settled) are composed into the image
    uint64_t lastFrame = 0;
    RunLayer() = default;
    RunLayer(const RunLayer&) = delete;
    RunLayer& operator=(const RunLayer&) = delete;
    ~RunLayer();
};

class RunLayers {
public:
    static constexpr int MIN_MEMBERS = 8;
    // Finds the pass's long masked runs, brings their layers up to date and marks them
    // in the pass (runOf, runs, runEnd, runLive). `enabled` false: no run keeps a layer.
    void Prepare(RenderPass& pass, PassDrawer& drawer, uint64_t frame, float fullShare, bool enabled);
    // Drops the layers no pass used in `frame`.
    void EndFrame(uint64_t frame);
    void Clear() { _layers.clear(); }

private:
    // The part of the target a run's layer needs to hold.
    static RectInt KeptArea(const RenderPass& pass, const PassEntry& first, const RectInt& target);
    std::unordered_map<uint64_t, std::unique_ptr<RunLayer>> _layers;
};

}  // namespace engine::render
