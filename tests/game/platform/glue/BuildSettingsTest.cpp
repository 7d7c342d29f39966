// Build settings: every value is checked against its shape, bad ones keep their defaults,
// and no secret ever reaches a log line or ToString().
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/JsonRecord.h"
#include "game/platform/BuildSettings.h"

using engine::LogCapture;

namespace {

// 32 lower-case hexadecimal digits. The cases below bend one property at a time: letter case,
// length, or a digit outside the range.
const std::string GOOD_APP_KEY = "0123456789abcdef0123456789abcdef";
// 86 characters, 40 + 40 + 6, with both letter cases, digits, '-' and '_' all present.
const std::string GOOD_SDK_KEY = std::string(40, 'A') + std::string(40, 'z') + "-_09Qq";

// Building the text through Json leaves quoting and escaping to the library, so a test value
// cannot break the file's syntax by accident.
std::string Text(const engine::io::Json& j) { return j.dump(); }

}  // namespace

TEST(BuildSettingsTest, DefaultsHaveTheRightShapes) {
    std::vector<std::string> errors;
    // The tests below use Validate() to show that a refused value left its default in place, which
    // only works if the defaults pass it themselves.
    EXPECT_TRUE(BuildSettings::Defaults().Validate(errors));
    EXPECT_TRUE(errors.empty());
}

TEST(BuildSettingsTest, EachFieldIsCheckedAgainstItsShape) {
    struct Case {
        const char* field;
        std::string value;
        bool accepted;
    };
    // Each refused value misses its shape in one way where it can. Dropping the first character of
    // the SDK key makes it 85 long, while dropping it and adding '+' restores the length of 86 and
    // leaves only the character wrong.
    const Case cases[] = {
        {"application_key", GOOD_APP_KEY, true},
        {"application_key", "0123456789ABCDEF0123456789abcdef", false},  // upper case
        {"application_key", GOOD_APP_KEY + "0", false},
        {"application_key", "0123456789abcdeg0123456789abcdef", false},
        {"mediation_sdk_key", GOOD_SDK_KEY, true},
        {"mediation_sdk_key", GOOD_SDK_KEY.substr(1), false},
        {"mediation_sdk_key", GOOD_SDK_KEY.substr(1) + "+", false},
        {"interstitial_ad_unit_id", "89abcdef01234567", true},
        {"rewarded_ad_unit_id", "89abcdef0123456", false},
        {"banner_ad_unit_id", "89abcdef0123456x", false},
        {"attribution_app_token", "abc123def456", true},
        {"attribution_app_token", "ABC123def456", false},
        {"attribution_event_token", "q1w2e3", true},
        {"attribution_event_token", "q1w2e", false},
        {"config_server_base_url", "https://config.example.org", true},
        {"config_server_base_url", "http://127.0.0.1:8080/base", true},
        {"config_server_base_url", "https://config.example.org/", false},  // the callers add "/"
        {"content_server_base_url", "file:///etc", false},
        {"content_server_base_url", "https://", false},
        {"test_server_base_url", "https://a b", false},
        {"privacy_policy_url", "javascript:alert(1)", false},
        {"privacy_policy_url", "https://example.org/privacy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        std::vector<std::string> errors;
        // One field per run, so an error can only come from that field; the others keep their
        // defaults.
        BuildSettings s = BuildSettings::FromJson(Text({{c.field, c.value}}), errors);
        EXPECT_EQ(errors.empty(), c.accepted);
        std::vector<std::string> validation;
        EXPECT_TRUE(s.Validate(validation)) << "a refused value must leave the default in place";
    }
}

TEST(BuildSettingsTest, AFileOverridesDefaultsAndKeepsSecretsOutOfTheLog) {
    // mkdtemp writes the final name over the X characters, so the string has to be modifiable and
    // holds the real directory afterwards.
    std::string dir = (std::filesystem::temp_directory_path() / "settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::filesystem::path file = std::filesystem::path(dir) / "settings.json";
    const std::string badSecret = "feedfacefeedfacefeedfacefeedfaceX";  // wrong length
    {
        // The inner block closes the stream, so the whole text is on disk before Load() reads it.
        std::ofstream out(file);
        // One file mixes a refused secret, accepted values, a number where text is expected and an
        // unknown name. A bad field must not stop the good ones from being taken.
        out << Text({{"application_key", badSecret},
                     {"mediation_sdk_key", GOOD_SDK_KEY},
                     {"rewarded_ad_unit_id", 42},
                     {"attribution_app_token", "abc123def456"},
                     {"content_server_base_url", "http://127.0.0.1:9000"},
                     {"unknown", "ignored"}});
    }
    // Keeps the expected complaints off the test output; the capture still receives them.
    engine::Log::SetStderrEnabled(false);
    LogCapture log;
    BuildSettings::Load(file);
    // This reference is read only before the file is loaded again. The later checks call Current()
    // anew.
    const BuildSettings& s = BuildSettings::Current();
    EXPECT_EQ(s.ApplicationKey, BuildSettings::Defaults().ApplicationKey);
    EXPECT_EQ(s.MediationSdkKey, GOOD_SDK_KEY);
    EXPECT_EQ(s.RewardedAdUnitId, BuildSettings::Defaults().RewardedAdUnitId);
    EXPECT_EQ(s.AttributionAppToken, "abc123def456");
    EXPECT_EQ(s.ContentServerBaseUrl, "http://127.0.0.1:9000");
    // The complaint names the field, so a person can find the mistake without the value being
    // printed.
    EXPECT_TRUE(log.Contains("application_key"));
    EXPECT_TRUE(log.Contains("rewarded_ad_unit_id"));

    // Neither the accepted nor the refused secrets appear anywhere a person could read.
    std::string shown = s.ToString();
    for (const auto& line : log.Lines()) shown += line.message + "\n";
    // The attribution token counts as secret too, although it was accepted and is in use.
    for (const std::string& secret : {badSecret, GOOD_SDK_KEY, std::string("abc123def456")})
        EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
    EXPECT_NE(shown.find("http://127.0.0.1:9000"), std::string::npos) << "addresses are not secret";

    // A file that is not JSON at all: defaults, and its content is not echoed.
    {
        std::ofstream out(file, std::ios::trunc);
        // The name and value are well formed and the text breaks off after them, so a parser
        // message that quotes its input would show the key.
        out << "{\"application_key\": \"" << GOOD_APP_KEY << "\" oops";
    }
    // Without this, lines from the first load would still be in the capture when the second is
    // checked.
    log.Clear();
    BuildSettings::Load(file);
    EXPECT_EQ(BuildSettings::Current().ApplicationKey, BuildSettings::Defaults().ApplicationKey);
    EXPECT_TRUE(log.Contains("not valid JSON"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find(GOOD_APP_KEY), std::string::npos);

    BuildSettings::Load({});
    engine::Log::SetStderrEnabled(true);
    std::filesystem::remove_all(dir);
}
