#pragma once
// The painting scene's world, the one place these are set: the main camera's half-height,
// for which the world is laid out (1 unit = 100 pixels on a 2436-pixel-tall screen), and
// the canvas's size (50:65, as the measuring image and the snapshot). The layout files
// place things in this world; they do not change it.
namespace Game::Gameplay::Background {

struct WorldLayout {
    static constexpr float CAMERA_HALF_HEIGHT = 12.18f;
    static constexpr float CANVAS_WIDTH = 10.708f;
    static constexpr float CANVAS_HEIGHT = 13.92f;
};

}  // namespace Game::Gameplay::Background
