/*
 * Holds the process-wide build settings and fills them from a JSON file. One table, FIELDS, ties
 * each JSON name to a member, a secrecy flag and a shape test, and parsing, validation and
 * printing all loop over it. Load goes through FromFile and FromJson, which start from the
 * defaults and replace only fields that pass their test, then swaps the result in as the current
 * settings and logs the errors.
 */
#include "game/platform/BuildSettings.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/io/JsonRecord.h"

namespace {

// The pointer to member lets one loop read or write a different string for each row. The secret
// flag affects only ToString; a new setting needs a row here to be parsed, validated and printed.
struct FieldSpec {
    const char* name;
    std::string BuildSettings::*member;
    bool secret;
    bool (*valid)(std::string_view);
};

bool AppKeyShape(std::string_view s) { return BuildSettings::IsLowerHex(s, 32); }
bool AdUnitShape(std::string_view s) { return BuildSettings::IsLowerHex(s, 16); }
bool AppTokenShape(std::string_view s) { return BuildSettings::IsLowerAlnum(s, 12); }
bool EventTokenShape(std::string_view s) { return BuildSettings::IsLowerAlnum(s, 6); }
bool SdkKeyShape(std::string_view s) { return BuildSettings::IsSdkKey(s); }
bool UrlShape(std::string_view s) { return BuildSettings::IsHttpUrl(s); }

// Field names of the settings file, in the order ToString prints them.
const FieldSpec FIELDS[] = {
    {"application_key", &BuildSettings::ApplicationKey, true, AppKeyShape},
    {"mediation_sdk_key", &BuildSettings::MediationSdkKey, true, SdkKeyShape},
    {"interstitial_ad_unit_id", &BuildSettings::InterstitialAdUnitId, true, AdUnitShape},
    {"rewarded_ad_unit_id", &BuildSettings::RewardedAdUnitId, true, AdUnitShape},
    {"banner_ad_unit_id", &BuildSettings::BannerAdUnitId, true, AdUnitShape},
    {"attribution_app_token", &BuildSettings::AttributionAppToken, true, AppTokenShape},
    {"attribution_event_token", &BuildSettings::AttributionEventToken, true, EventTokenShape},
    {"config_server_base_url", &BuildSettings::ConfigServerBaseUrl, false, UrlShape},
    {"content_server_base_url", &BuildSettings::ContentServerBaseUrl, false, UrlShape},
    {"test_server_base_url", &BuildSettings::TestServerBaseUrl, false, UrlShape},
    {"privacy_policy_url", &BuildSettings::PrivacyPolicyUrl, false, UrlShape},
};

// A function-local static is built on first use, so the settings can be read even during another
// file's static initialisation. Current, Set and Load all reach this same object.
BuildSettings& CurrentSettings() {
    static BuildSettings settings = BuildSettings::Defaults();
    return settings;
}

}  // namespace

// The starting point for parsing, and the complete result when a file cannot be read or parsed.
BuildSettings BuildSettings::Defaults() {
    BuildSettings s;
    s.ApplicationKey = "00000000000000000000000000000000";
    s.MediationSdkKey = std::string(86, '0');
    s.InterstitialAdUnitId = "0000000000000001";
    s.RewardedAdUnitId = "0000000000000002";
    s.BannerAdUnitId = "0000000000000003";
    s.AttributionAppToken = "000000000000";
    s.AttributionEventToken = "000000";
    s.ConfigServerBaseUrl = "https://config.stencil.invalid";
    s.ContentServerBaseUrl = "https://content.stencil.invalid";
    s.TestServerBaseUrl = "https://test.stencil.invalid";
    s.PrivacyPolicyUrl = "https://stencil.invalid/privacy";
    return s;
}

// The length must match exactly and upper-case digits are refused, so "AB" fails for length 2
// where "ab" passes.
bool BuildSettings::IsLowerHex(std::string_view s, size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool BuildSettings::IsLowerAlnum(std::string_view s, size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// Unlike the other key shapes this one allows upper case, '-' and '_', the alphabet of URL-safe
// Base64 without padding.
bool BuildSettings::IsSdkKey(std::string_view s) {
    if (s.size() != 86) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
            return false;
    return true;
}

bool BuildSettings::IsHttpUrl(std::string_view s) {
    std::string_view rest;
    if (s.starts_with("https://"))
        rest = s.substr(8);
    else if (s.starts_with("http://"))
        rest = s.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || s.back() == '/') return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' ||
            c == '`' || c == '{' || c == '}' || c == '|' || c == '^')
            return false;
    return true;
}

// Errors are appended, not thrown, and one bad field does not stop the others, so the result is
// usable even when errors were added.
BuildSettings BuildSettings::FromJson(std::string_view text, std::vector<std::string>& errors) {
    BuildSettings s = Defaults();
    engine::io::Json j;
    std::string parseError;
    if (!engine::io::JsonUtility::TryParse(text, j, &parseError)) {
        // The parser's message quotes at most a token; it is not echoed, the file may hold keys.
        errors.push_back("settings file is not valid JSON");
        return s;
    }
    if (!j.is_object()) {
        errors.push_back("settings file must hold a JSON object");
        return s;
    }
    for (const FieldSpec& f : FIELDS) {
        auto it = j.find(f.name);
        // A missing field keeps its default without an error, so a file may name just the settings
        // it changes.
        if (it == j.end()) continue;
        if (!it->is_string()) {
            errors.push_back(std::string(f.name) + ": expected a string");
            continue;
        }
        std::string value = it->get<std::string>();
        if (!f.valid(value)) {
            // The message names the field but not the value, which may be a key.
            errors.push_back(std::string(f.name) + ": value has the wrong shape; the default is kept");
            continue;
        }
        s.*f.member = std::move(value);
    }
    return s;
}

BuildSettings BuildSettings::FromFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::string text, error;
    if (!engine::io::File::ReadAll(file, text, &error, 1u << 20)) {
        errors.push_back("cannot read settings file " + file.string());
        return Defaults();
    }
    return FromJson(text, errors);
}

// Goes through the whole table instead of stopping at the first failure, so the caller gets one
// error for each bad field.
bool BuildSettings::Validate(std::vector<std::string>& errors) const {
    bool ok = true;
    for (const FieldSpec& f : FIELDS) {
        if (!f.valid(this->*f.member)) {
            errors.push_back(std::string(f.name) + ": value has the wrong shape");
            ok = false;
        }
    }
    return ok;
}

std::string BuildSettings::ToString() const {
    std::string out;
    for (const FieldSpec& f : FIELDS) {
        const std::string& v = this->*f.member;
        out += f.name;
        out += " = ";
        // A secret shows only its length, enough to spot a cut-off key: 32 characters print as
        // "<hidden, 32 characters>".
        out += f.secret ? "<hidden, " + std::to_string(v.size()) + " characters>" : v;
        out += "\n";
    }
    return out;
}

const BuildSettings& BuildSettings::Current() { return CurrentSettings(); }

// Copies the settings in without checking shapes; Validate is a separate call. References obtained
// from Current see the new values, since the object stays the same.
void BuildSettings::Set(const BuildSettings& settings) { CurrentSettings() = settings; }

void BuildSettings::Load(const std::filesystem::path& file) {
    // An empty path means "use the defaults" and is not an error, so nothing is logged.
    if (file.empty()) {
        CurrentSettings() = Defaults();
        return;
    }
    std::vector<std::string> errors;
    // The result replaces the current settings even when there are errors: fields that passed are
    // taken, the others return to their defaults, not to their previous values.
    CurrentSettings() = FromFile(file, errors);
    for (const std::string& e : errors) engine::Log::Error("BuildSettings: " + e);
    if (errors.empty()) engine::Log::Info("BuildSettings: read " + file.string());
}
