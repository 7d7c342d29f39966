#pragma once
// Shared by the two process-wide stores: which folder the store is bound to, opening it
// lazily on the persistent data folder and following that folder when it changes.
#include <filesystem>
#include <string_view>

#include "engine/io/PrefsDatabase.h"

namespace engine::io::detail {

struct StoreBinding {
    PrefsDatabase db;
    std::filesystem::path folder;
    bool pinned = false;  // opened explicitly on a folder

    // Opens on folder / fileName. Returns what PrefsDatabase::Open returns.
    bool OpenIn(const std::filesystem::path& folder, std::string_view fileName, std::string_view label);
    // The database to use now: opened on the persistent data folder if not pinned and not
    // yet open there. True when it was (re)opened by this call.
    bool Ensure(std::string_view fileName, std::string_view label);
    void Close();
};

}  // namespace engine::io::detail
