#pragma once
// Haptic feedback as the game asks for it. Every call first consults the player's
// vibration switch; only then does it reach the haptics plug-in (set by the platform
// layer; without one the call is only counted).
#include <functional>

namespace Game::Audio {

enum class HapticImpact { Light = 0, Medium = 1, Heavy = 2 };
enum class HapticNotification { Success = 0, Warning = 1, Error = 2 };

class Haptics {
public:
    // Returns whether the feedback was sent (false while vibration is off).
    static bool Impact(HapticImpact type);
    static bool Notification(HapticNotification type);

    // The plug-in's two entry points.
    static inline std::function<void(HapticImpact)> ImpactPlugin;
    static inline std::function<void(HapticNotification)> NotificationPlugin;
    static int SentCount() { return _sent; }
    static void ResetCount() { _sent = 0; }

private:
    static inline int _sent = 0;
};

}  // namespace Game::Audio
