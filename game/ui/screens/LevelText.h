#pragma once
// The "LEVEL {0}" caption of the play and result screens, from a zero-based level index.
#include <string>

namespace Game::UI {

std::string LevelText(int levelIndex);

}  // namespace Game::UI
