/*
 * Gathers the keys, default values and texts shared across the SDK, along with functions that read
 * addresses from the build settings. Templates contain "{0}" and become usable texts through
 * Format.
 */
#pragma once
// The SDK's constants. Server addresses and the privacy page come from the build
// settings, so they are functions rather than literals.
#include <string>
#include <string_view>

namespace vantor {

// All members are static. The string views refer to literals and stay valid for the whole run,
// while the functions return a new string per call, which a caller must keep if it wants a view of
// it.
class VantorSettings {
public:
    static std::string ConfigUrlTemplate();             // config server + "/{0}/config.json"
    static std::string ProductionServerPathTemplate();  // content server + "/{0}"
    static std::string TestServerPathTemplate();        // test server + "/{0}"
    static std::string PrivacyPolicyURL();

    // Logger writes this, a space and then the masked message; the color tags are part of the text
    // it hands to the engine log.
    static constexpr std::string_view LoggerPrefix = "<color=white>vantor</color>:";
    static constexpr float DefaultInterstitialDelay = 60.0f;
    static constexpr std::string_view AdsBehaviourKey = "show_type";
    static constexpr std::string_view ConfigPrefsKey = "_vantor_config_backup";
    static constexpr std::string_view InterstitialAdTypeString = "interstitial";
    static constexpr std::string_view RewardedAdTypeString = "video";
    static constexpr std::string_view InterstitialDelayKey = "interstitial_delay";
    // Format with "menu" turns this into "interstitial_menu_delay".
    static constexpr std::string_view InterstitialDelayKeyLocationTemplate = "interstitial_{0}_delay";
    static constexpr std::string_view InterstitialFirstBootKey = "interstitial_first_boot";
    static constexpr std::string_view LocalAssetsFileName = "VantorData.dat";
    // The adjacent literals join into one text, so the space or line break at the end of each
    // piece separates the sentences.
    static constexpr std::string_view GDPRMessage =
        "We don\u2019t collect your personal data, however our ads suppliers may use them to personalise ads for you. "
        "Our analytics partners may collect some of the usage data to enable us improving the application. "
        "You\u2019ll find links to our partners\u2019 privacy policies in our Privacy Policy.\n"
        "You can opt-out ads tracking and disable analytics from settings. By pressing OK you agree that this usage "
        "data may be used for some analysis and improvements of this application.";

    // Replaces the first "{0}" of a template.
    static std::string Format(std::string_view pattern, std::string_view value);
};

}  // namespace vantor
