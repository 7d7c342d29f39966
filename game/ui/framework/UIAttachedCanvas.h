#pragma once
// A secondary canvas shown and hidden together with the canvas that lists it; never
// shown by name.
#include "game/ui/framework/UICanvas.h"

namespace BUI {

class UIAttachedCanvas : public UICanvas {};

}  // namespace BUI
