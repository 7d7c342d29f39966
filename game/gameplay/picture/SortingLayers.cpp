/*
 * Registers the painting's sorting layers in array order, so moving a name here changes what draws
 * over what.
 */
#include "game/gameplay/picture/SortingLayers.h"

#include "engine/render/SortingLayer.h"

namespace Game::Gameplay::Picture {

void SortingLayers::Register() {
    for (const char* name : {"Picture", "Template", "PaintMask", "MiniTemplates_00", "Template_RemoveAnim"})
        engine::render::SortingLayer::Add(name);
}

}  // namespace Game::Gameplay::Picture
