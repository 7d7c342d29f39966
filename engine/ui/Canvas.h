#pragma once
// The root of a UI tree. A screen-overlay canvas covers the screen (its rectangle is the
// screen in scaled units, its world space is screen pixels) and draws over the cameras
// in sorting order; a world-space canvas is drawn by the cameras like a sprite, its
// units being world units. A nested canvas draws with its parent unless it overrides
// the sorting order. The canvas rebuilds its draw list only when something below it
// changed.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/render/Overlay.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Graphic;
class WorldCanvasRenderer;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    bool overrideSorting = false;  // nested canvases: draw on their own at SortingOrder

    // The factor from canvas units to screen pixels (overlays; 1 for world canvases).
    float ScaleFactor() const { return _scale; }
    // True for canvases that draw their own list (roots and nested overriding ones).
    bool IsDrawRoot() const;
    Canvas* RootCanvas() const;

    // One entry per drawn graphic in drawing order, with what the tree above it says.
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
        float alpha;
        bool blocksRaycasts;
        int clip;  // index into Clips(), -1 for none
    };
    const std::vector<Entry>& Entries() const { return _entries; }
    const std::vector<render::Rect>& Clips() const { return _clips; }

    // Fits the root to the screen, runs layout, and rebuilds the draw list when the tree
    // changed. Called by the UI system before rendering and before pointer hit tests.
    void UpdateCanvas();
    // Re-collects entries without drawing (hit tests need them current).
    void CollectEntries();
    const render::DrawList& List() const { return _list; }
    // How many times the draw list was rebuilt (it should stay put while nothing moves).
    int Rebuilds() const { return _rebuilds; }
    uint64_t Order() const { return _order; }
    // The renderer that draws a world-space canvas (its sorting layer and order place the
    // canvas among sprites); created on first use.
    WorldCanvasRenderer* GetWorldRenderer();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();
    uint64_t Signature() const;
    void Walk(GameObject* go, float alpha, bool blocks, int clip, bool root);

    int _sortingOrder = 0;
    float _scale = 1;
    std::shared_ptr<render::Overlay> _overlay;
    WorldCanvasRenderer* _worldRenderer = nullptr;
    render::DrawList _list;
    std::vector<Entry> _entries;
    std::vector<render::Rect> _clips;
    uint64_t _signature = 0;
    int _rebuilds = 0;
    uint64_t _order = 0;
};

}  // namespace engine::ui
