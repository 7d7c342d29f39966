/*
 * Builds the level caption, counting from one: index 0 gives "LEVEL 1".
 */
#include "game/ui/screens/LevelText.h"

namespace Game::UI {

std::string LevelText(int levelIndex) { return "LEVEL " + std::to_string(levelIndex + 1); }

}  // namespace Game::UI
