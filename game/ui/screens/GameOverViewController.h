#pragma once
// The GameOver screen's controller; its buttons are bound to the game-over state.
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::UI {

class GameOverViewController : public ViewControllerBase {};

}  // namespace Game::UI
