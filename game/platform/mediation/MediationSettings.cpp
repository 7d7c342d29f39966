/*
 * Turns JSON text into a MediationSettings that starts from the defaults and takes over each
 * setting that is present and usable. The text is first parsed into a document, then read into
 * records of optional fields, and only then copied across with clamping and checks. That middle
 * step is what lets an absent key differ from one set to zero or false. Problems are appended to
 * the caller's error list, so a result always comes back and a bad field does not stop the later
 * ones from being applied.
 */
#include "game/platform/mediation/MediationSettings.h"

#include <optional>

#include "engine/io/File.h"
#include "engine/io/JsonRecord.h"
#include "game/platform/BuildSettings.h"

namespace platform::mediation {

// Matches the exact spelling, case included. Unknown text returns false and leaves out untouched,
// which ApplyUnit relies on to keep the default.
bool ParseOutcome(const std::string& text, AdOutcome& out) {
    if (text == "complete")
        out = AdOutcome::Complete;
    else if (text == "closed early")
        out = AdOutcome::ClosedEarly;
    else if (text == "no fill")
        out = AdOutcome::NoFill;
    else if (text == "display failure")
        out = AdOutcome::DisplayFailure;
    else
        return false;
    return true;
}

const char* OutcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Complete: return "complete";
        case AdOutcome::ClosedEarly: return "closed early";
        case AdOutcome::NoFill: return "no fill";
        case AdOutcome::DisplayFailure: return "display failure";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast.
    return "complete";
}

namespace {
struct UnitJson {
    std::optional<std::string> outcome;
    std::optional<float> load_delay, show_duration;
    std::optional<bool> reward_after_hidden;
    template <typename V>
    void Fields(V& v) {
        v("outcome", outcome);
        v("load_delay", load_delay);
        v("show_duration", show_duration);
        v("reward_after_hidden", reward_after_hidden);
    }
};
// The consent state stays a plain int here so that its range can be checked before it is cast to
// the enum.
struct SettingsJson {
    std::optional<float> init_delay;
    std::optional<int> consent_dialog_state;
    std::optional<std::map<std::string, std::string>> remote_variables;
    std::optional<UnitJson> interstitial, rewarded;
    std::optional<bool> auto_close;
    std::optional<std::string> cross_promo_creative_url;
    template <typename V>
    void Fields(V& v) {
        v("init_delay", init_delay);
        v("consent_dialog_state", consent_dialog_state);
        v("remote_variables", remote_variables);
        v("interstitial", interstitial);
        v("rewarded", rewarded);
        v("auto_close", auto_close);
        v("cross_promo_creative_url", cross_promo_creative_url);
    }
};

// The name only prefixes error entries: a misspelt outcome in the rewarded unit is reported as
// "rewarded.outcome", and the unit's other fields still apply.
void ApplyUnit(const std::optional<UnitJson>& in, AdUnitBehaviour& out, const char* name,
               std::vector<std::string>& errors) {
    if (!in) return;
    if (in->outcome && !ParseOutcome(*in->outcome, out.Outcome)) errors.push_back(std::string(name) + ".outcome");
    // Negative times are clamped without an error entry, so -1 becomes 0.
    if (in->load_delay) out.LoadDelay = *in->load_delay < 0 ? 0 : *in->load_delay;
    if (in->show_duration) out.ShowDuration = *in->show_duration < 0 ? 0 : *in->show_duration;
    if (in->reward_after_hidden) out.RewardAfterHidden = *in->reward_after_hidden;
}
}  // namespace

MediationSettings MediationSettings::FromJson(const std::string& text, std::vector<std::string>& errors) {
    MediationSettings s;
    std::string error;
    engine::io::Json doc;
    if (!engine::io::JsonUtility::TryParse(text, doc, &error)) {
        errors.push_back(error);
        return s;
    }
    // Either the settings themselves or the game's settings file with them under
    // "mediation", so one --settings file can carry both.
    if (doc.is_object() && doc.contains("mediation") && doc["mediation"].is_object()) doc = doc["mediation"];
    SettingsJson j;
    if (!engine::io::JsonUtility::FromJsonValue(doc, j, &error)) {
        errors.push_back(error);
        return s;
    }
    // A successful read can still leave a message in error; it is passed on and the fields that
    // were read are applied.
    if (!error.empty()) errors.push_back(error);
    if (j.init_delay) s.InitDelay = *j.init_delay < 0 ? 0 : *j.init_delay;
    if (j.consent_dialog_state) {
        // The bounds are the enum's own values, 0 to 2. A 3 is reported and DoesNotApply stays.
        if (*j.consent_dialog_state >= 0 && *j.consent_dialog_state <= 2)
            s.ConsentDialog = static_cast<ConsentDialogState>(*j.consent_dialog_state);
        else
            errors.push_back("consent_dialog_state");
    }
    if (j.remote_variables) s.RemoteVariables = *j.remote_variables;
    ApplyUnit(j.interstitial, s.Interstitial, "interstitial", errors);
    ApplyUnit(j.rewarded, s.Rewarded, "rewarded", errors);
    if (j.auto_close) s.AutoClose = *j.auto_close;
    if (j.cross_promo_creative_url) {
        if (BuildSettings::IsHttpUrl(*j.cross_promo_creative_url))
            s.CrossPromoCreativeUrl = *j.cross_promo_creative_url;
        else
            errors.push_back("cross_promo_creative_url");
    }
    return s;
}

MediationSettings MediationSettings::FromFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string text, error;
    // When the file cannot be read, the caller gets plain defaults and the read error, and no
    // parsing is tried.
    if (!engine::io::File::ReadAll(file, text, &error, 1u << 20)) {
        errors.push_back(error);
        return {};
    }
    return FromJson(text, errors);
}

}  // namespace platform::mediation
