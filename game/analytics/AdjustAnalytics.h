#pragma once
// The attribution wrapper: starts the attribution SDK once and turns each milestone into
// one event under the custom event token, told apart by its callback identifier.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Behaviour.h"

namespace Game::Analytics {

// A parameter value of any of the kinds callers pass; sent as text.
using AnalyticsValue = std::variant<std::string, int64_t, double, bool>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;
std::string ToText(const AnalyticsValue& value);

class AdjustAnalytics : public engine::Behaviour {
public:
    // Selects the sandbox environment and verbose logging (scene setting).
    bool _debugBuild = false;

    // The attribution tokens are build settings.
    static std::string AppToken();
    static std::string CustomToken();

    void LogCustomEvent(const std::string& eventName, const std::optional<AnalyticsParameters>& parameters);

    // Runs the retention check after starting the SDK; set by whoever owns the milestone
    // checks (the game's spine), so the wrapper needs no game headers.
    static inline std::function<void(AdjustAnalytics&)> OnStarted;

protected:
    void Start() override;
};

}  // namespace Game::Analytics
