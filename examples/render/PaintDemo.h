#pragma once
// A demonstration scene of what the painting game draws: an easel with a canvas, a
// finished stage, the current stencil (a sheet with a heart-shaped hole), paint blobs
// limited to the hole, a moving spray can, a measuring camera reading back a 50 x 65
// image, and a few overlay images and texts. `stencil_examples --demo render` shows it;
// the render benchmarks build the same scene.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::render {

class PaintDemo : public Behaviour {
public:
    struct Settings {
        int initialBlobs = 80;
        bool animate = true;  // the can moves and sprays one blob per frame
        bool measure = true;  // a coverage read-back every 0.15 s
        unsigned seed = 1;
    };

    // Builds the scene into the current runtime at the current screen size.
    static PaintDemo* Build(const Settings& settings);
    // Registers the scene under the name "RenderDemo".
    static void RegisterScene();

    // A round blob at a world position, of random scale (0.9..1.35), not turned;
    // grown at once, or growing over 0.3 s.
    SpriteRenderer* SpawnBlob(Vector2 position, bool grown);
    void MoveCan(Vector2 position);
    Vector2 CanPosition() const;
    // Renders the measuring camera into a 50 x 65 target and returns the count of pure
    // green pixels.
    int MeasureGreen();
    Camera* MainCamera() const { return _main; }
    Camera* MeasuringCamera() const { return _measure; }
    // A point of the canvas in the hole's neighbourhood (for spraying).
    Vector2 RandomPaintPoint();
    Vector2 CanvasCenter() const { return _canvasCenter; }
    int BlobCount() const { return int(_blobs.size()); }
    // Takes blob i out and sprays it again at `position` (as a pool reuses its objects):
    // it is drawn on top of the others.
    void RespawnBlob(int i, Vector2 position);
    // Destroys the newest blobs beyond `count`.
    void TrimBlobs(int count);

protected:
    void Update() override;

private:
    void UpdateOverlay();
    Settings _settings;
    Camera* _main = nullptr;
    Camera* _measure = nullptr;
    GameObject* _can = nullptr;
    GameObject* _blobRoot = nullptr;
    std::shared_ptr<Sprite> _blobSprite;
    std::vector<SpriteRenderer*> _blobs;
    std::shared_ptr<Overlay> _overlay;
    std::shared_ptr<Texture2D> _panel;
    Vector2 _canvasCenter{0, 0};
    Vector2 _canvasSize{10.708f, 13.92f};
    float _ppu = 100;
    float _time = 0, _sinceMeasure = 0;
    int _firstGreen = -1, _lastGreen = -1;
    Color _paint{0.93f, 0.27f, 0.38f, 1};
};

}  // namespace engine::render
