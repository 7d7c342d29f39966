#pragma once
// The last downloaded configuration text, kept in the stored preferences.
#include <string>

namespace vantor::Config {

class ConfigurationBackup {
public:
    static void SubmitConfig(const std::string& json);
    // Empty when never stored.
    static std::string GetLastSavedConfig();
};

}  // namespace vantor::Config
