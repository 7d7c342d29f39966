#pragma once
// The paint of the current stage that no longer changes: grown blobs are drawn once
// into tiles that cover the canvas, and the blobs stop drawing themselves. So a frame
// with 1,500 blobs on the canvas composites a few dozen tiles instead of 1,500 sprites,
// and baking one blob damages only the tiles it touches. Tiles hold the blobs' shape
// as white coverage; they draw it tinted with the stage colour at the blobs' sorting
// position and mask interaction, and carry a matching mask that reveals the stage's
// pattern in extra-colour mode. The tiles are for the main view and the peel's front
// photograph (render layer 10, which the measuring camera does not see); the measuring
// camera gets its own copy at its 50 x 65 resolution (render layer 8, which only it
// sees), drawn through the same compositing as live blobs, so that a blob counts the
// same before and after it is kept here.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/Rect.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/paint/PaintMask.h"

namespace Game::Gameplay::Paint {

class PaintLayer : public engine::Behaviour {
public:
    // Drawing settings of the tiles; the scene sets them like the blob template's.
    int RenderLayer = 10;
    int MeasureLayer = 8;
    std::string SortingLayerName = "PaintMask";
    int SortingOrder = 0;
    engine::render::SpriteMaskInteraction MaskInteraction = engine::render::SpriteMaskInteraction::VisibleInsideMask;
    std::string ExtraMaskBackLayer = "Picture";
    int ExtraMaskBackOrder = -1;
    std::string ExtraMaskFrontLayer = "Picture";
    int ExtraMaskFrontOrder = 10000;
    float ExtraMaskAlphaCutoff = 0.2f;

    // The live layer of the current runtime, if any.
    static PaintLayer* Current();

    // Covers the world rectangle `area` with tiles at `pixelsPerUnit`, and keeps the
    // measuring camera's copy when one is given; clears any paint.
    void Setup(const engine::render::Rect& area, float pixelsPerUnit,
               engine::render::Camera* measuringCamera = nullptr);
    bool IsSetUp() const { return _columns > 0; }
    const engine::render::Rect& Area() const { return _area; }
    float PixelsPerUnit() const { return _ppu; }
    int TilePixels() const { return _tilePixels; }

    // Draws a grown blob's shape into the tiles. False when it cannot be kept here (no
    // area, no sprite, or the blob lies outside the area): the blob then keeps drawing.
    bool Bake(const PaintMask& blob);
    // Forgets all paint (the pool was switched off).
    void Clear();
    // Follows the blobs' switch between plain colour and pattern.
    void Transform(PaintMask::PaintMaskState state);
    PaintMask::PaintMaskState State() const { return _state; }

    int BakedCount() const { return _bakedCount; }
    // Tiles holding paint (the others draw nothing).
    int UsedTileCount() const;
    // Coverage (0..255) at a world point, for tests and tools.
    int CoverageAt(engine::Vector2 world) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Tile {
        engine::Ref<engine::render::SpriteRenderer> renderer;
        engine::Ref<engine::GameObject> maskObject;
        std::shared_ptr<engine::render::Texture2D> texture;
        std::vector<uint8_t> alpha;  // coverage, rows from the bottom
        int width = 0, height = 0;
    };
    Tile& TileAt(int col, int row);
    void EnsureTexture(Tile& tile, int col, int row);
    // The blob texture's coverage (rows from the bottom), read once per texture version.
    const std::vector<uint8_t>& BlobCoverage(const engine::render::Texture2D& tex);
    std::vector<uint8_t> _blobCoverage;
    uint64_t _blobCoverageUid = 0, _blobCoverageVersion = 0;
    void RefreshColors();
    struct BakedBlob {
        std::shared_ptr<engine::render::Texture2D> texture;
        engine::render::Rect source;
        engine::render::Affine2D unitToWorld;
    };
    void DrawForMeasuring(const BakedBlob& blob);
    void RedrawForMeasuring();
    void ApplyMeasure();
    uint64_t MeasuringSignature() const;
    void EnsureMeasureObjects();

    engine::render::Rect _area;
    float _ppu = 100;
    int _tilePixels = 64;
    int _columns = 0, _rows = 0;
    int _pixelWidth = 0, _pixelHeight = 0;
    std::vector<Tile> _tiles;
    int _bakedCount = 0;
    engine::Color _color{1, 1, 1, 1};
    float _alpha = 1;
    PaintMask::PaintMaskState _state = PaintMask::PaintMaskState::Default;
    engine::Tween _fade;

    engine::Ref<engine::render::Camera> _measuringCamera;
    std::vector<BakedBlob> _baked;
    std::shared_ptr<engine::render::RenderTexture> _measureTarget;
    std::shared_ptr<engine::render::Texture2D> _measureTexture;
    std::unique_ptr<engine::render::Compositor> _compositor;
    engine::Ref<engine::render::SpriteRenderer> _measureRenderer;
    engine::Ref<engine::GameObject> _measureMask;
    uint64_t _measureSignature = 0;
};

}  // namespace Game::Gameplay::Paint
