#pragma once
// Connects the spine's calls on the outside services to the services SDK, its mediation
// adapter and the ad mediation SDK stand-in with its cross-promotion view.
namespace Game::Core {
struct GameServices;
}

namespace Game::Scene {

void WireServices(Game::Core::GameServices& services);

}  // namespace Game::Scene
