/*
 * Starts the attribution SDK with the component and passes named events on to it. Callers of
 * LogCustomEvent give a name and optional typed parameters, which ToText flattens to strings.
 * Start runs the retention step last, because that step may log an event at once and needs the SDK
 * already started.
 */
#include "game/analytics/AdjustAnalytics.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/analytics/AnalyticsMilestones.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/attribution/AttributionSdk.h"

namespace Game::Analytics {

using namespace platform::attribution;

std::string ToText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        // Default stream formatting keeps six significant digits, so 0.25 gives "0.25" but
        // 1234567.0 gives "1.23457e+06".
        std::string operator()(double v) const {
            std::ostringstream o;
            o << v;
            return o.str();
        }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value);
}

std::string AdjustAnalytics::AppToken() { return BuildSettings::Current().AttributionAppToken; }
std::string AdjustAnalytics::CustomToken() { return BuildSettings::Current().AttributionEventToken; }

void AdjustAnalytics::Start() {
    engine::Log::Info("initializing adjust sdk");
    if (_debugBuild) engine::Log::Info("initializing adjust sdk in sandbox environment");
    AttributionConfig config(AppToken(),
                             _debugBuild ? AttributionEnvironment::Sandbox : AttributionEnvironment::Production, true);
    config.SetLogLevel(_debugBuild ? AttributionLogLevel::Verbose : AttributionLogLevel::Info);
    config.SetSendInBackground(true);
    engine::GameObject* sdkObject = engine::GameObject::Create("Adjust");
    sdkObject->AddComponent<AttributionSdkComponent>();
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->DontDestroyOnLoad(sdkObject);
    AttributionSdk::Start(config);
    // A bound OnStarted replaces the built-in check instead of adding to it, so the callback has
    // to run the retention check itself.
    if (OnStarted)
        OnStarted(*this);
    else
        AnalyticsMilestones::CheckRetentionEvent(this);
}

void AdjustAnalytics::LogCustomEvent(const std::string& eventName,
                                     const std::optional<AnalyticsParameters>& parameters) {
    engine::Log::Info("Adjust logEvent name : " + eventName);
    AttributionEvent event(CustomToken());
    event.SetCallbackId(eventName);
    // No parameters and an empty map have the same result: the event carries only its callback
    // identifier.
    if (parameters)
        for (const auto& [key, value] : *parameters) event.AddCallbackParameter(key, ToText(value));
    AttributionSdk::TrackEvent(event);
}

}  // namespace Game::Analytics
