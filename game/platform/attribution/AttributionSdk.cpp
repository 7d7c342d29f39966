/*
 * Turns tracked events into JSON lines in a local outbox and holds those that arrive before Start
 * in memory. Start stores the configuration, marks the SDK as started and writes the held events
 * in their order; after that TrackEvent writes at once.
 */
#include "game/platform/attribution/AttributionSdk.h"

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/JsonRecord.h"
#include "game/platform/BuildSettings.h"

namespace platform::attribution {

std::filesystem::path AttributionSdk::OutboxPath() { return engine::Application::PersistentDataPath() / OUTBOX_FILE; }

// Clears memory only; lines already in the outbox file stay.
void AttributionSdk::Reset() {
    _started = false;
    _config = AttributionConfig{"", AttributionEnvironment::Production, false};
    _waiting.clear();
}

void AttributionSdk::Start(const AttributionConfig& config) {
    // The first configuration stays in force until Reset; a second one is ignored.
    if (_started) {
        engine::Log::Warning("attribution: already started");
        return;
    }
    // The token is a secret of the build: its shape is checked, its value never logged.
    if (!BuildSettings::IsLowerAlnum(config.AppToken, 12))
        engine::Log::Warning("attribution: the app token is malformed");
    // Stored before the held events are written, because Write reads the environment from it. A
    // malformed token only warns and doesn't stop the start.
    _config = config;
    _started = true;
    // Moved to a local so that the member is empty before writing begins; the clear is needed
    // because a moved-from vector has no guaranteed content.
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (const auto& e : waiting) Write(e);
}

void AttributionSdk::TrackEvent(const AttributionEvent& event) {
    if (!_started) {
        _waiting.push_back(event);
        return;
    }
    Write(event);
}

void AttributionSdk::Write(const AttributionEvent& event) {
    engine::io::Json line = engine::io::Json::object();
    line["event_token"] = event.EventToken;
    line["callback_id"] = event.CallbackId;
    engine::io::Json params = engine::io::Json::object();
    for (const auto& [k, v] : event.CallbackParameters) params[k] = v;
    line["callback_params"] = params;
    line["environment"] = _config.Environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
    // The time of writing, so for an event held until Start it is the time of the start.
    line["created_at_ms"] = engine::Clock::UnixMilliseconds();
    // Append mode keeps the lines of earlier runs. The flush below pushes the line out now, so a
    // write error shows up in the stream check that follows it.
    std::ofstream out(OutboxPath(), std::ios::app | std::ios::binary);
    out << engine::io::JsonUtility::Dump(line) << '\n';
    out.flush();
    if (!out) engine::Log::Error("attribution: couldn't write the outbox " + OutboxPath().string());
}

}  // namespace platform::attribution
