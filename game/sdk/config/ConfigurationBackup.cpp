/*
 * Both functions use the same preference key, so a new submission replaces the earlier text
 * instead of adding a second copy beside it.
 */
#include "game/sdk/config/ConfigurationBackup.h"

#include "engine/io/StoredPrefs.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Config {

void ConfigurationBackup::SubmitConfig(const std::string& json) {
    engine::io::StoredPrefs::SetString(VantorSettings::ConfigPrefsKey, json);
}

std::string ConfigurationBackup::GetLastSavedConfig() {
    return engine::io::StoredPrefs::GetString(VantorSettings::ConfigPrefsKey, "");
}

}  // namespace vantor::Config
