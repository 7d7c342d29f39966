#pragma once
// The painting's sorting layers above "Default", bottom to top: the finished picture
// ("Picture"), the current stencil ("Template"), the paint's mask ("PaintMask"), the mini
// stencils ("MiniTemplates_00") and the peel effect ("Template_RemoveAnim").
namespace Game::Gameplay::Picture {

struct SortingLayers {
    // Adds them to the engine's sorting layers; a second call changes nothing. The game
    // calls it before its scene is built.
    static void Register();
};

}  // namespace Game::Gameplay::Picture
