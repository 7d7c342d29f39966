/*
 * Appends each haptic call to one static list and, when logging is on, prints its name. The
 * shortcuts in the header go through Play, so the limit on the list holds for them too.
 */
#include "game/platform/Haptics.h"

#include <string>

#include "engine/core/Log.h"

std::string_view Haptics::Name(HapticType type) {
    switch (type) {
        case HapticType::LightImpact: return "LightImpact";
        case HapticType::MediumImpact: return "MediumImpact";
        case HapticType::HeavyImpact: return "HeavyImpact";
        case HapticType::Success: return "Success";
        case HapticType::Warning: return "Warning";
        case HapticType::Failure: return "Failure";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

void Haptics::Play(HapticType type) {
    // Bounded: a long session must not grow this without end.
    if (_calls.size() >= 10000) _calls.erase(_calls.begin(), _calls.begin() + 5000);
    // At 10000 entries the oldest 5000 go first, so the list never exceeds 10000 and positions in
    // Calls() can shift.
    _calls.push_back(type);
    if (_logging) engine::Log::Info("Haptics: " + std::string(Name(type)));
}
