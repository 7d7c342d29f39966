#pragma once
// A screen overlay: a draw list in screen pixels (origin bottom-left, y up, the
// framebuffer's pixels) drawn over everything the cameras drew. Overlays are drawn in
// ascending sorting order (ties: creation order). The owner rewrites List() whenever
// its content changes; the render system finds what changed by comparing items, so an
// unchanged list costs nothing on screen.
#include <memory>

#include "engine/render/DrawList.h"

namespace engine::render {

class Overlay {
public:
    explicit Overlay(int sortingOrder) : sortingOrder(sortingOrder) {}
    int sortingOrder;
    bool enabled = true;
    DrawList& List() { return _list; }
    const DrawList& List() const { return _list; }

private:
    friend class RenderSystem;
    DrawList _list;
    uint64_t _sequence = 0;
};

}  // namespace engine::render
