#pragma once
// What the ad mediation stand-in does, read from a JSON settings file so that players
// and tests choose the outcomes:
//
//   { "init_delay": 0.5, "consent_dialog_state": 2,
//     "remote_variables": { "ad_start": "5", "order": "1" },
//     "interstitial": { "outcome": "complete", "load_delay": 0.5, "show_duration": 2.0 },
//     "rewarded": { "outcome": "closed early", "load_delay": 0.5, "show_duration": 2.0,
//                   "reward_after_hidden": false },
//     "auto_close": true, "cross_promo_creative_url": "http://127.0.0.1:8080/promo/a.png" }
//
// The same object may also sit under "mediation" in the game's settings file.
// Outcomes: "complete", "closed early", "no fill", "display failure". Delays are seconds
// of unscaled time; a delay of 0 still delivers on a later frame.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform::mediation {

enum class AdOutcome { Complete, ClosedEarly, NoFill, DisplayFailure };

// The consent situation the initialised notification reports.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

bool ParseOutcome(const std::string& text, AdOutcome& out);
const char* OutcomeName(AdOutcome outcome);

struct AdUnitBehaviour {
    AdOutcome Outcome = AdOutcome::Complete;
    float LoadDelay = 0.5f;
    float ShowDuration = 2.0f;
    bool RewardAfterHidden = false;  // rewarded only: the reward arrives after the hidden notification
};

struct MediationSettings {
    float InitDelay = 0.5f;
    ConsentDialogState ConsentDialog = ConsentDialogState::DoesNotApply;
    std::map<std::string, std::string> RemoteVariables;
    AdUnitBehaviour Interstitial;
    AdUnitBehaviour Rewarded;
    // Adverts end by themselves after their duration; with false they wait for the UI's
    // close button (MediationSdk::CloseShowingAdvert).
    bool AutoClose = true;
    // Where the cross-promotion plug-in fetches the picture its view shows (http or
    // https); empty: the view shows its placeholder.
    std::string CrossPromoCreativeUrl;

    // Over the defaults; problems go to errors and leave the default in place.
    static MediationSettings FromJson(const std::string& text, std::vector<std::string>& errors);
    static MediationSettings FromFile(const std::filesystem::path& file, std::vector<std::string>& errors);
};

}  // namespace platform::mediation
