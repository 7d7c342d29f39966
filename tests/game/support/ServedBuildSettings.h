#pragma once
// Build settings whose three servers are one local test server.
#include <string>

#include "game/platform/BuildSettings.h"

namespace testsupport {

inline BuildSettings ServedBuildSettings(const std::string& base) {
    BuildSettings s = BuildSettings::Defaults();
    s.ConfigServerBaseUrl = base + "/config";
    s.ContentServerBaseUrl = base + "/cdn";
    s.TestServerBaseUrl = base + "/test-cdn";
    return s;
}

}  // namespace testsupport
