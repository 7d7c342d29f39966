#pragma once
// Converts the configuration document's texts into the in-memory configuration.
#include <memory>
#include <string>

#include "game/sdk/config/Configuration.h"
#include "game/sdk/config/ConfigurationJson.h"

namespace vantor::Config {

class ConfigurationParser {
public:
    // The new configuration is handed to `configuration` before any field is converted,
    // so a failed parse leaves a partly filled one behind.
    static bool Parse(const ConfigurationJson& json, std::shared_ptr<Configuration>& configuration);
    static ContentType ParseContentType(const std::string& text);
};

}  // namespace vantor::Config
