/*
 * Counts each haptic request that passes the vibration switch, then forwards it to the matching
 * plug-in function if one is set; refused requests are not counted.
 */
#include "game/audio/Haptics.h"

#include "game/persistence/PrefsManager.h"

namespace Game::Audio {

bool Haptics::Impact(HapticImpact type) {
    if (!PrefsManager::Vibrations::Get_VibrationsEnabled()) return false;
    ++_sent;
    if (ImpactPlugin) ImpactPlugin(type);
    return true;
}

bool Haptics::Notification(HapticNotification type) {
    if (!PrefsManager::Vibrations::Get_VibrationsEnabled()) return false;
    ++_sent;
    if (NotificationPlugin) NotificationPlugin(type);
    return true;
}

}  // namespace Game::Audio
