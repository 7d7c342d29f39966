/*
 * Maps each impact or notification kind to its platform haptics call. The vibration preference is
 * read on every call, so a change of the switch applies from the next request.
 */
#include "game/audio/HapticFeedback.h"

#include "game/persistence/PrefsManager.h"
#include "game/platform/Haptics.h"

namespace Game::Audio {

bool HapticFeedback::Impact(HapticImpact type) {
    if (!PrefsManager::Vibrations::Get_VibrationsEnabled()) return false;
    switch (type) {
        case HapticImpact::Light: Haptics::LightImpact(); break;
        case HapticImpact::Medium: Haptics::MediumImpact(); break;
        case HapticImpact::Heavy: Haptics::HeavyImpact(); break;
    }
    // True means that the vibration switch let the request through; the platform calls report
    // nothing back here.
    return true;
}

bool HapticFeedback::Notification(HapticNotification type) {
    if (!PrefsManager::Vibrations::Get_VibrationsEnabled()) return false;
    switch (type) {
        case HapticNotification::Success: Haptics::Success(); break;
        case HapticNotification::Warning: Haptics::Warning(); break;
        case HapticNotification::Error: Haptics::Failure(); break;
    }
    return true;
}

}  // namespace Game::Audio
