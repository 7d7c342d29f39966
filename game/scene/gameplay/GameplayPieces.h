#pragma once
// The painting scene's own pieces, built in code from the gameplay layout: the main
// camera, the canvas area, the easel and its controller, the scrolling background, the
// spray can with the player controller, spray point and smoke, the peel manager with its
// two cameras and the peel effect template, the tutorial hand and peel hint, and the
// snapshot and share cameras.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/scene/gameplay/GameplayLayout.h"

namespace engine::render {
class Camera;
class Sprite;
}  // namespace engine::render
namespace Game::Core {
class GameEngine;
}
namespace Game::Gameplay::Background {
class GameCamera2D;
class BackgroundCanvas;
class BackgroundController;
}  // namespace Game::Gameplay::Background
namespace Game::Gameplay::Player {
class PlayerController;
class DragMouseMove;
}  // namespace Game::Gameplay::Player
namespace Game::Gameplay::Peel {
class RemoveCompletedTemplateManager;
}
namespace Game::Gameplay::Tutorial {
class TutorialController;
}
namespace Game::Gameplay::Snapshot {
class SnapShotCamera;
class SnapForShare;
}  // namespace Game::Gameplay::Snapshot

namespace Game::Scene {

// Render layers of the painting scene's own pieces.
struct GameplayLayers {
    static constexpr int LOGIC = 8;
    static constexpr int PATTERN = 9;
    static constexpr int SHEET = 10;
    static constexpr int OVERLAY = 11;
    static constexpr int PAINT_MASK = 12;
    static constexpr int PEEL_OVERLAY = 13;
    static constexpr int SPRAY_CAN = 14;
    static constexpr int PEEL_EFFECT = 15;
    static constexpr int HINTS = 16;
    // The easel, its blank canvas and the background strip: on screen, not in snapshots.
    static constexpr int SCENERY = 17;
};

struct GameplayPieces {
    Gameplay::Background::GameCamera2D* Camera = nullptr;
    Gameplay::Background::BackgroundCanvas* Canvas = nullptr;
    Gameplay::Background::BackgroundController* Background = nullptr;
    Gameplay::Player::PlayerController* Player = nullptr;
    Gameplay::Player::DragMouseMove* SprayCan = nullptr;
    Gameplay::Peel::RemoveCompletedTemplateManager* Peel = nullptr;
    Gameplay::Tutorial::TutorialController* Tutorial = nullptr;
    Gameplay::Snapshot::SnapShotCamera* Snapshot = nullptr;
    Gameplay::Snapshot::SnapForShare* Share = nullptr;
    // The smoke puff template, for the "SpraySmoke" pool.
    engine::ObjectTemplate SmokeTemplate;

    // Hands the pieces to the engine component's scene references.
    void WireInto(Core::GameEngine& engine) const;
};

// Builds every piece into the current runtime.
GameplayPieces BuildGameplayPieces(const GameplayLayout& layout);

// Templates on their own (tests and the pools build them too).
engine::ObjectTemplate EaselTemplate(const GameplayLayout& layout);
engine::ObjectTemplate SmokeTemplate(const GameplayLayout& layout);
engine::ObjectTemplate StarsTemplate(const GameplayLayout& layout);
engine::ObjectTemplate CurlEffectTemplate(const GameplayLayout& layout);

// A baked art image as a sprite (null, with a warning, when missing).
std::shared_ptr<engine::render::Sprite> LoadArt(const std::string& path, engine::Vector2 pivot = {0.5f, 0.5f},
                                                float pixelsPerUnit = 100.0f);

}  // namespace Game::Scene
