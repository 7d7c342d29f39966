#pragma once
// Hands an address or a file to the system: xdg-open on the desktop, a new tab in the
// browser (a file of the in-memory file system is opened as a download of its bytes).
#include <string>

namespace engine {

// False when it could not be handed over. With waitForExit the desktop's opener is
// waited for and its exit status decides.
bool OpenWithSystem(const std::string& target, bool waitForExit = false);

}  // namespace engine
