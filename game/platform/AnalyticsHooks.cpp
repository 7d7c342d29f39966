/*
 * Keeps hook calls in one shared, bounded list and the initialised SDK names in another. A
 * repeated Initialize is recorded again, but its name is listed once.
 */
#include "game/platform/AnalyticsHooks.h"

#include <algorithm>

void AnalyticsHooks::Record(Call call) {
    // At 10000 entries the oldest 5000 go, so the list holds 5001 after this call.
    if (_calls.size() >= 10000) _calls.erase(_calls.begin(), _calls.begin() + 5000);
    _calls.push_back(std::move(call));
}

void AnalyticsHooks::Initialize(const std::string& sdk) {
    if (!IsInitialized(sdk)) _initialized.push_back(sdk);
    Record({sdk, "Initialize", {}});
}

void AnalyticsHooks::LogEvent(const std::string& sdk, const std::string& name,
                              const std::map<std::string, std::string>& parameters) {
    Record({sdk, name, parameters});
}

bool AnalyticsHooks::IsInitialized(const std::string& sdk) {
    return std::find(_initialized.begin(), _initialized.end(), sdk) != _initialized.end();
}

void AnalyticsHooks::Clear() {
    _calls.clear();
    _initialized.clear();
}
