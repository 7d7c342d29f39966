/*
 * Composes address templates from the current build settings on every call; Format then puts a
 * value in place of their "{0}".
 */
#include "game/sdk/utils/VantorSettings.h"

#include "game/platform/BuildSettings.h"

namespace vantor {

std::string VantorSettings::ConfigUrlTemplate() {
    return BuildSettings::Current().ConfigServerBaseUrl + "/{0}/config.json";
}
std::string VantorSettings::ProductionServerPathTemplate() {
    return BuildSettings::Current().ContentServerBaseUrl + "/{0}";
}
std::string VantorSettings::TestServerPathTemplate() { return BuildSettings::Current().TestServerBaseUrl + "/{0}"; }
std::string VantorSettings::PrivacyPolicyURL() { return BuildSettings::Current().PrivacyPolicyUrl; }

// A pattern without "{0}" comes back unchanged, and the inserted value is not searched for further
// placeholders.
std::string VantorSettings::Format(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    auto at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, value);
    return out;
}

}  // namespace vantor
