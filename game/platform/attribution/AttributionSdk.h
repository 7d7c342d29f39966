#pragma once
// Stand-in for the attribution SDK: a configuration with the app token and environment,
// start, and tracked events (event token, callback identifier, callback parameters).
// Nothing is sent anywhere: each tracked event is appended as one JSON line to the
// outbox file in the persistent data folder. Events tracked before the start wait in
// memory and are written when it starts.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace platform::attribution {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Suppress };

class AttributionConfig {
public:
    AttributionConfig(std::string appToken, AttributionEnvironment environment, bool allowSuppressLogLevel)
        : AppToken(std::move(appToken)), Environment(environment), AllowSuppressLogLevel(allowSuppressLogLevel) {}
    void SetLogLevel(AttributionLogLevel level) { LogLevel = level; }
    void SetSendInBackground(bool on) { SendInBackground = on; }

    std::string AppToken;
    AttributionEnvironment Environment;
    bool AllowSuppressLogLevel;
    AttributionLogLevel LogLevel = AttributionLogLevel::Info;
    bool SendInBackground = false;
};

class AttributionEvent {
public:
    explicit AttributionEvent(std::string eventToken) : EventToken(std::move(eventToken)) {}
    void SetCallbackId(std::string id) { CallbackId = std::move(id); }
    void AddCallbackParameter(std::string key, std::string value) {
        CallbackParameters.emplace_back(std::move(key), std::move(value));
    }

    std::string EventToken;
    std::string CallbackId;
    std::vector<std::pair<std::string, std::string>> CallbackParameters;
};

// The SDK's scene component; its object carries the SDK across scene loads.
class AttributionSdkComponent : public engine::Behaviour {};

class AttributionSdk {
public:
    static constexpr const char* OUTBOX_FILE = "attribution_outbox.jsonl";

    static void Start(const AttributionConfig& config);
    static bool IsStarted() { return _started; }
    static const AttributionConfig* Config() { return _started ? &_config : nullptr; }
    static void TrackEvent(const AttributionEvent& event);
    static std::filesystem::path OutboxPath();
    // Back to a fresh process (tests).
    static void Reset();

private:
    static void Write(const AttributionEvent& event);
    static inline bool _started = false;
    static inline AttributionConfig _config{"", AttributionEnvironment::Production, false};
    static inline std::vector<AttributionEvent> _waiting;
};

}  // namespace platform::attribution
