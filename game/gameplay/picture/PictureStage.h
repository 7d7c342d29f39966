#pragma once
// One stage of a picture: its shape (opaque where the stage is, laid over the whole
// canvas so that all stages line up), its paint colour and its family of patterns.
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Sprite.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::Gameplay::Picture {

struct PictureStage {
    std::shared_ptr<engine::render::Sprite> Sprite;
    engine::Color Color{1, 1, 1, 1};
    ::ExtraColorType ExtraColorType = ::ExtraColorType::White;
};

}  // namespace Game::Gameplay::Picture
