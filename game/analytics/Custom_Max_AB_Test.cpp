/*
 * Fills the game's tuned fields from remote variables and runs two hidden tap gestures. Start
 * subscribes to the mediation SDK's initialisation; when it fires, ApplyValues passes each
 * variable through a Mapvalue overload, which updates the field and adds a line to the log text.
 * The tap handlers only count and start timers, and Update expires those timers.
 */
#include "game/analytics/Custom_Max_AB_Test.h"

#include <charconv>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/io/StoredPrefs.h"
#include "game/platform/mediation/MediationSdk.h"
#include "game/sdk/utils/Numbers.h"

namespace Game::Analytics {

using engine::io::StoredPrefs;
using platform::mediation::MediationSdk;

namespace {
// Gives the shortest text that reads back as the same float, such as "0.1" where std::to_string
// would give "0.100000".
std::string FloatText(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}
}  // namespace

void Custom_Max_AB_Test::Start() {
    MediationSdk::Get().OnSdkInitializedEvent.Add(
        [self = engine::Ref<Custom_Max_AB_Test>(this)](const platform::mediation::SdkConfiguration&) {
            if (Custom_Max_AB_Test* t = self.Get()) t->OnMediationSdkInitialized();
        });
    debugLabelShowing = false;
}

void Custom_Max_AB_Test::OnMediationSdkInitialized() {
    ApplyValues();
    // Has to follow ApplyValues, which overwrites the label text.
    debugLabelText += "\nv" + engine::Application::Version();
}

void Custom_Max_AB_Test::ApplyValues() {
    MediationSdk::Get().LoadVariables();
    // With no Targets bound, or a null pointer in them, a scratch variable takes the value: it is
    // still cached and logged but reaches no game field.
    TunedValueTargets t = Targets ? Targets() : TunedValueTargets{};
    float scratchF = 0;
    int32_t scratchI = 0;
    Mapvalue("ad_start", t.AD_start ? *t.AD_start : scratchF);
    Mapvalue("ad_frequency", t.AD_frequency ? *t.AD_frequency : scratchF);
    Mapvalue("peel", t.Peel ? *t.Peel : scratchI);
    Mapvalue("progress", t.Progress ? *t.Progress : scratchF);
    Mapvalue("ad_unlock", t.AD_unlock ? *t.AD_unlock : scratchI);
    Mapvalue("order", t.Order ? *t.Order : scratchI);
    debugLabelText = debugLogString;
}

void Custom_Max_AB_Test::Append(const std::string& tag, const std::string& name, const std::string& value) {
    debugLogString += "\n";
    debugLogString += tag + name + " : " + value;
}

// A non-empty remote text wins and is cached; otherwise the cached value is used, and failing that
// the field keeps its current value. The cache key is "max" plus the name, so "ad_start" is stored
// under "maxad_start".
void Custom_Max_AB_Test::Mapvalue(const std::string& sourceString, float& targetVariable) {
    const std::string text = MediationSdk::Get().GetVariable(sourceString);
    const std::string key = "max" + sourceString;
    std::string tag;
    if (text.empty()) {
        targetVariable = StoredPrefs::GetFloat(key, targetVariable);
        tag = "fromCache :  ";
    } else {
        std::string error;
        float v = 0;
        // Text that does not parse counts as 0, and that 0 also replaces the cached value.
        targetVariable = vantor::Utils::Numbers::TryParseFloat(text, v, error) ? v : 0.0f;
        StoredPrefs::SetFloat(key, targetVariable);
        tag = "fromServer :  ";
    }
    Append(tag, sourceString, FloatText(targetVariable));
}

// The target's type selects this overload; it follows the same steps as the float one, with
// integer parsing and storage.
void Custom_Max_AB_Test::Mapvalue(const std::string& sourceString, int32_t& targetVariable) {
    const std::string text = MediationSdk::Get().GetVariable(sourceString);
    const std::string key = "max" + sourceString;
    std::string tag;
    if (text.empty()) {
        targetVariable = StoredPrefs::GetInt(key, targetVariable);
        tag = "fromCache :  ";
    } else {
        std::string error;
        int32_t v = 0;
        targetVariable = vantor::Utils::Numbers::TryParseInt32(text, v, error) ? v : 0;
        StoredPrefs::SetInt(key, targetVariable);
        tag = "fromServer :  ";
    }
    Append(tag, sourceString, std::to_string(targetVariable));
}

void Custom_Max_AB_Test::HandleLevelClick() {
    if (debugLabelShowing) return;
    ++_adValuesCounter;
    // Each tap restarts the gap, so the limit applies between neighbouring taps and not to the
    // whole series.
    _adValuesTimer = GESTURE_GAP;
    if (_adValuesCounter >= GESTURE_TAPS) {
        debugLabelShowing = true;
        _adValuesCounter = 0;
    }
}

void Custom_Max_AB_Test::HandleProgressBarClick() {
    ++_adMediationCounter;
    _adMediationTimer = GESTURE_GAP;
    if (_adMediationCounter >= GESTURE_TAPS) {
        MediationSdk::Get().ShowMediationDebugger();
        if (UnlockAllLevels) UnlockAllLevels();
        if (UnlockAllPatterns) UnlockAllPatterns();
        _adMediationCounter = 0;
    }
}

void Custom_Max_AB_Test::Update() {
    const float dt = engine::Time::DeltaTime();
    if (debugLabelShowing) {
        // This timer counts up from 0, unlike the two gap timers below, which count down from
        // GESTURE_GAP.
        _adValuesDisableTimer += dt;
        if (_adValuesDisableTimer > LABEL_SECONDS) {
            debugLabelShowing = false;
            _adValuesDisableTimer = 0;
        }
    }
    if (_adMediationCounter > 0) {
        _adMediationTimer -= dt;
        // A pause that outlasts the gap discards the taps so far, and the next tap counts as the
        // first.
        if (_adMediationTimer < 0) _adMediationCounter = 0;
    }
    if (_adValuesCounter > 0) {
        _adValuesTimer -= dt;
        if (_adValuesTimer < 0) _adValuesCounter = 0;
    }
}

}  // namespace Game::Analytics
