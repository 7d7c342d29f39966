#pragma once
// Stand-in for the haptics plug-in: a desktop has no vibration motor, so each call is
// recorded (tests and the diagnostics read them back) and optionally logged.
#include <string_view>
#include <vector>

enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Success, Warning, Failure };

class Haptics {
public:
    static void LightImpact() { Play(HapticType::LightImpact); }
    static void MediumImpact() { Play(HapticType::MediumImpact); }
    static void HeavyImpact() { Play(HapticType::HeavyImpact); }
    static void Success() { Play(HapticType::Success); }
    static void Warning() { Play(HapticType::Warning); }
    static void Failure() { Play(HapticType::Failure); }
    static void Play(HapticType type);

    static std::string_view Name(HapticType type);
    static const std::vector<HapticType>& Calls() { return _calls; }
    static void ClearCalls() { _calls.clear(); }
    // Writes an information line per call when on.
    static void SetLogging(bool on) { _logging = on; }

private:
    static inline std::vector<HapticType> _calls;
    static inline bool _logging = false;
};
