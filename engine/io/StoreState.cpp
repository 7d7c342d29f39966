/*
 * Binds a database to a folder and reopens it when the persistent data folder changes, unless it
 * is pinned.
 */
#include "engine/io/StoreState.h"

#include "engine/core/Application.h"

namespace engine::io::detail {

bool StoreBinding::OpenIn(const std::filesystem::path& dir, std::string_view fileName, std::string_view label) {
    folder = dir;
    return db.Open(dir / fileName, label);
}

bool StoreBinding::Ensure(std::string_view fileName, std::string_view label) {
    if (pinned) return false;
    const std::filesystem::path& current = Application::PersistentDataPath();
    if (db.IsOpen() && folder == current) return false;
    OpenIn(current, fileName, label);
    return true;
}

// Clearing the pin lets the next Ensure open the persistent data folder again.
void StoreBinding::Close() {
    db.Close();
    folder.clear();
    pinned = false;
}

}  // namespace engine::io::detail
