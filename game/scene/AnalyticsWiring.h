#pragma once
// Puts the analytics into the scene "Main": the attribution wrapper (it starts the
// attribution SDK and runs the retention check at its start), the analytics hooks and
// their manager, handed to the engine component, and the start-of-game event the spine
// sends 3 s after the mediation SDK is ready.
namespace Game::Core {
class GameEngine;
}

namespace Game::Scene {

void WireAnalytics(Core::GameEngine& gameEngine);

}  // namespace Game::Scene
