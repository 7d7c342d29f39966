#pragma once
// The Home screen's controller; its buttons are bound to the home state's handlers.
#include "game/ui/screens/ViewControllerBase.h"

namespace Game::UI {

class HomeViewController : public ViewControllerBase {};

}  // namespace Game::UI
