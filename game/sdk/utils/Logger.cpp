#include "game/sdk/utils/Logger.h"

#include <string>

#include "engine/core/Log.h"
#include "game/sdk/utils/VantorSettings.h"

namespace vantor::Utils {

void Logger::Info(std::string_view message) {
    if (EnableInfos) engine::Log::Info(std::string(VantorSettings::LoggerPrefix) + " " + std::string(message));
}

void Logger::Error(std::string_view message) {
    if (EnableErrors) engine::Log::Error(std::string(VantorSettings::LoggerPrefix) + " " + std::string(message));
}

}  // namespace vantor::Utils
