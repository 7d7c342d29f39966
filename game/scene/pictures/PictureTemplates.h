#pragma once
// Object templates of the painting pieces, built from the baked content: a level's
// picture (stage shapes rasterised at spawn time at the canvas's pixel size, laid out as
// the picture's parts expect), the paint blob, the smoke puff and the pools that hold
// them. The spine's level loader calls ForPicture with the level's "Picture".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "game/gameplay/background/WorldLayout.h"
#include "game/gameplay/paint/ObjectPooler.h"
#include "game/gameplay/picture/PictureFile.h"
#include "game/gameplay/picture/PictureStage.h"

namespace Game::Scene::Pictures {

// A baked picture (read by game/gameplay/picture's PictureFile).
using PictureData = Gameplay::Picture::PictureData;

class PictureTemplates {
public:
    static constexpr float CAMERA_HALF_HEIGHT = Gameplay::Background::WorldLayout::CAMERA_HALF_HEIGHT;
    static constexpr float CANVAS_WIDTH = Gameplay::Background::WorldLayout::CANVAS_WIDTH;
    static constexpr float CANVAS_HEIGHT = Gameplay::Background::WorldLayout::CANVAS_HEIGHT;
    static constexpr float BLOB_WORLD_SIZE = 1.66f;

    // The canvas's pixels per world unit on the current screen.
    static float CanvasPixelsPerUnit();

    // "mushroom" or "Game/Pictures/mushroom". A missing or broken picture logs an error
    // and gives a picture without stages.
    static engine::ObjectTemplate ForPicture(const std::string& pictureId);
    // Reads a baked picture; false with `error` set when it is not one.
    static bool LoadPictureData(const std::string& pictureId, PictureData& out, std::string& error);
    // Stage records with shapes rasterised at `pixelsPerUnit`; a stage whose path data
    // does not parse is logged and left out.
    static std::vector<Gameplay::Picture::PictureStage> RasterizeStages(const PictureData& data, float pixelsPerUnit);
    // Builds the picture hierarchy now (the body of ForPicture's template).
    static engine::GameObject* BuildPicture(const PictureData& data);

    // The blank sheet the stencils are cut from, canvas-sized.
    static std::shared_ptr<engine::render::Sprite> CanvasSheetSprite();

    static engine::ObjectTemplate PaintBlob();
    static engine::ObjectTemplate SpraySmoke();
    // The "PaintMask" and "SpraySmoke" pools.
    static std::vector<std::shared_ptr<Gameplay::Paint::Pool>> Pools(int paintSize = 300, int smokeSize = 10);
};

}  // namespace Game::Scene::Pictures
