#pragma once
// Diagnostics of the remotely tuned values: when the mediation SDK initialises it maps
// the six remote variables onto the game's fields, falling back to the values it cached
// in the stored preferences on earlier runs, and keeps a text of what it did. Two hidden
// tap gestures (21 taps, less than 3 s apart) show that text for 5 s, or open the
// mediation debugger and unlock everything. The on-screen label comes with the UI; here
// it is its text and its shown flag.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace Game::Analytics {

// Where the values go: the game's tuned fields.
struct TunedValueTargets {
    float* AD_start = nullptr;
    float* AD_frequency = nullptr;
    int32_t* Peel = nullptr;
    float* Progress = nullptr;
    int32_t* AD_unlock = nullptr;
    int32_t* Order = nullptr;
};

class Custom_Max_AB_Test : public engine::Behaviour {
public:
    static constexpr int GESTURE_TAPS = 21;
    static constexpr float GESTURE_GAP = 3.0f;
    static constexpr float LABEL_SECONDS = 5.0f;

    static inline Custom_Max_AB_Test* instance = nullptr;

    std::string debugLogString;
    // The label's stand-in until the UI draws it.
    std::string debugLabelText;
    bool debugLabelShowing = false;

    // Bound by the game's spine.
    std::function<TunedValueTargets()> Targets;
    std::function<void()> UnlockAllLevels;
    std::function<void()> UnlockAllPatterns;

    void HandleLevelClick();
    void HandleProgressBarClick();
    void OnMediationSdkInitialized();
    void ApplyValues();
    void Mapvalue(const std::string& sourceString, float& targetVariable);
    void Mapvalue(const std::string& sourceString, int32_t& targetVariable);

protected:
    void Awake() override { instance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    void Append(const std::string& tag, const std::string& name, const std::string& value);
    int32_t _adValuesCounter = 0;
    float _adValuesTimer = 0;
    float _adValuesDisableTimer = 0;
    int32_t _adMediationCounter = 0;
    float _adMediationTimer = 0;
};

}  // namespace Game::Analytics
