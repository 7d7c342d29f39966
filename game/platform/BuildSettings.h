#pragma once
// Settings of the build: the services' keys and identifiers, server base URLs and the
// privacy-policy address. Read from a JSON settings file (--settings FILE) over
// compiled-in defaults of the right shapes; every value is checked against its shape and
// a value that fails keeps its default (the field's name is logged, never its value).
// Secrets never reach the log: ToString() masks them.
#include <filesystem>
#include <string>
#include <vector>

class BuildSettings {
public:
    // services SDK application key: 32 lower-case hexadecimal digits
    std::string ApplicationKey;
    // mediation SDK key: 86 characters of letters, digits, '-' and '_'
    std::string MediationSdkKey;
    // ad unit identifiers: 16 lower-case hexadecimal digits each
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    // attribution app token (12 lower-case letters and digits) and the token of the
    // milestone events (6 lower-case letters and digits)
    std::string AttributionAppToken;
    std::string AttributionEventToken;
    // http(s) base URLs without a trailing slash
    std::string ConfigServerBaseUrl;   // remote configuration
    std::string ContentServerBaseUrl;  // content files
    std::string TestServerBaseUrl;     // content files in the services' debug mode
    std::string PrivacyPolicyUrl;

    // The documented compiled-in values (well-formed placeholders; servers under the
    // reserved ".invalid" domain so nothing is contacted until a real file is given).
    static BuildSettings Defaults();

    // Fills over defaults from JSON text. Unknown fields are ignored; a malformed file
    // or field is reported in errors (names only) and leaves the default in place.
    static BuildSettings FromJson(std::string_view text, std::vector<std::string>& errors);
    static BuildSettings FromFile(const std::filesystem::path& file, std::vector<std::string>& errors);

    // Shape check of every field; the names of the bad ones go to errors.
    bool Validate(std::vector<std::string>& errors) const;

    // One line per field, secrets masked to their length (for diagnostics).
    std::string ToString() const;

    // The settings the game runs with. Load() reads file (empty: the defaults) and logs
    // problems by field name; Current() is the defaults until Load() or Set() runs.
    static const BuildSettings& Current();
    static void Load(const std::filesystem::path& file);
    static void Set(const BuildSettings& settings);

    // Shape predicates, public for the callers that take such values from elsewhere.
    static bool IsLowerHex(std::string_view s, size_t length);
    static bool IsSdkKey(std::string_view s);
    static bool IsLowerAlnum(std::string_view s, size_t length);
    static bool IsHttpUrl(std::string_view s);
};
