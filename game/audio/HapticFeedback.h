#pragma once
// Haptic feedback as the game asks for it: every call first consults the player's
// vibration switch and reaches the haptics plug-in only while vibration is on.
namespace Game::Audio {

enum class HapticImpact { Light = 0, Medium = 1, Heavy = 2 };
enum class HapticNotification { Success = 0, Warning = 1, Error = 2 };

class HapticFeedback {
public:
    // Whether the feedback was sent (false while vibration is off).
    static bool Impact(HapticImpact type);
    static bool Notification(HapticNotification type);
};

}  // namespace Game::Audio
