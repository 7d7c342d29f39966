// The configuration rules as tables: integer conversion, the metadata API, parser
// failures and their log lines, content types.
#include "tests/game/sdk/SdkFixture.h"

#include "engine/io/JsonRecord.h"
#include "game/sdk/adsnetworks/AdsNetworksSystem.h"
#include "game/sdk/config/ConfigurationParser.h"
#include "game/sdk/utils/Numbers.h"
#include "game/sdk/utils/UrlPath.h"
#include "game/sdk/utils/VantorSettings.h"
#include "game/platform/NativeMessagesEvents.h"

using namespace vantor;
using namespace vantor::Config;
using engine::LogLevel;

namespace {

// Runs tables of inputs through the number, parser, path and metadata code and compares both the
// results and the logged lines. Parser cases go from JSON text through FromJson to
// ConfigurationParser::Parse, while metadata cases go through the static Vantor calls after
// UseMetadata has played a finished download. Tests on MetadataTest get reset SDK state and a log
// capture from the base fixture; the plain ones need neither. The capture keeps lines from earlier
// steps, so loops that check it clear it before each row. PREFIX is the start the SDK puts on its
// own log lines.
const std::string PREFIX = "<color=white>vantor</color>: ";

TEST(Numbers, IntegerConversionTable) {
    struct Case {
        // An empty optional stands for a value that is absent, which must fail with an error text
        // just as bad digits do.
        std::optional<std::string> text;
        bool ok;
        int32_t value;
    };
    // White space around the number and one leading sign are accepted, and the digits must be
    // ASCII. The text is taken whole or refused: 12abc does not give 12, and 60.0 does not give
    // 60. At the edges 2147483647 fits, while 2147483648 fails instead of wrapping round to a
    // negative number.
    const Case cases[] = {
        {"60", true, 60},
        {" 60 ", true, 60},
        {"\t-5\n", true, -5},
        {"+7", true, 7},
        {"-0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"60.0", false, 0},
        {"1e3", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"- 5", false, 0},
        {"0x10", false, 0},
        {"12abc", false, 0},
        {"٣", false, 0},
        {std::nullopt, false, 0},
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        std::string error;
        EXPECT_EQ(Utils::Numbers::TryParseInt32(c.text, v, error), c.ok) << c.text.value_or("<absent>");
        // The value is compared on success only; a failed conversion has to explain itself in the
        // error text.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << *c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text.value_or("<absent>");
        }
    }
    int64_t big = 0;
    std::string error;
    // The digits of the minimum do not fit a positive int64_t, so reading them first and negating
    // afterwards would fail here.
    EXPECT_TRUE(Utils::Numbers::TryParseInt64(std::string("-9223372036854775808"), big, error));
    EXPECT_EQ(big, INT64_MIN);
    EXPECT_FALSE(Utils::Numbers::TryParseInt64(std::string("9223372036854775808"), big, error));
    double w = 0;
    EXPECT_TRUE(Utils::Numbers::TryParseDouble(std::string(" 2.5 "), w, error));
    EXPECT_EQ(w, 2.5);
    // The decimal separator is a point whatever the locale, and nan is refused although strtod
    // would accept it.
    EXPECT_FALSE(Utils::Numbers::TryParseDouble(std::string("2,5"), w, error));
    EXPECT_FALSE(Utils::Numbers::TryParseDouble(std::string("nan"), w, error));
}

class MetadataTest : public sdktest::SdkTest {
protected:
    // Calls the download handler directly, so no server is needed. The four timestamps must be
    // present and numeric or the parser refuses the document, and entries are added one by one so
    // that repeated keys survive.
    void UseMetadata(std::vector<MetadataEntry> entries) {
        ConfigurationJson j;
        j.config_ts = j.adn_ts = j.cdn_ts = j.meta_ts = "1";
        j.meta.emplace();
        for (auto& e : entries) j.meta->push_back(MetaJson{e.Key, e.Value});
        DownloadConfigResult r;
        r.Success = true;
        r.ConfigurationJson = j;
        Vantor::OnDownloadConfigCompleted(r);
    }
};

TEST_F(MetadataTest, BeforeAnyConfigurationEverythingAnswersItsDefault) {
    EXPECT_FALSE(Vantor::HasMetadataKey("a"));
    EXPECT_EQ(Vantor::GetMetadataValue<int32_t>("a", 9), 9);
    EXPECT_EQ(Vantor::GetMetadataValueRaw("a"), std::nullopt);
    // Without a configuration there is nowhere to store the value, so the call has no lasting
    // effect.
    Vantor::SetMetadataValue("a", "1");
    EXPECT_FALSE(Vantor::HasMetadataKey("a"));
    EXPECT_EQ(Vantor::AppKey(), "");
    // Id -1 with an empty name is the answer for no network.
    EXPECT_EQ(Vantor::NextAdNetworkForType("interstitial"), (AdsNetworks::SupportedAdsNetwork{-1, ""}));
    EXPECT_FALSE(Vantor::IsAdTypeSupported("video"));
    Content::ContentAsset asset;
    // The id is filled in beforehand to show that a failed lookup resets the caller's asset
    // instead of leaving it as it was.
    asset.Id = "x";
    EXPECT_FALSE(Vantor::GetAsset("x", asset));
    EXPECT_EQ(asset, Content::ContentAsset{});
    EXPECT_EQ(Vantor::GetPromoData(), nullptr);
    EXPECT_TRUE(log.Contains(PREFIX + "Couldn't access CrossPromoManager, probably Vantor is not initialized!",
                             LogLevel::Error));
}

TEST_F(MetadataTest, FirstEntryWinsAndSettingReplacesOrAppends) {
    // Holds a repeated key, a number with spaces, a fraction, and a key that differs from another
    // by letter case alone.
    UseMetadata({{"a", "1"}, {"a", "2"}, {"delay", " 45 "}, {"bad", "45.5"}, {"A", "7"}});
    struct Read {
        std::string key;
        int32_t expected;
        bool conversionError;
    };
    // Both bad and missing give the default 0. The error line tells them apart: a value that
    // cannot be converted is logged, a missing key is not.
    const Read reads[] = {
        {"a", 1, false}, {"delay", 45, false}, {"bad", 0, true}, {"A", 7, false}, {"missing", 0, false}};
    for (const auto& r : reads) {
        log.Clear();
        EXPECT_EQ(Vantor::GetMetadataValue<int32_t>(r.key, 0), r.expected) << r.key;
        EXPECT_EQ(log.Contains(PREFIX + "GetMetadataValue converting error: ", LogLevel::Error), r.conversionError)
            << r.key;
    }
    // Read as a string the value keeps its spaces, although the same entry converts to 45 as an
    // integer.
    EXPECT_EQ(Vantor::GetMetadataValue<std::string>("delay", "x"), " 45 ");
    Vantor::SetMetadataValue("a", "3");
    Vantor::SetMetadataValue("b", "7");
    const auto& m = *Vantor::CurrentConfiguration()->Metadata;
    // Five entries plus the appended b. Setting a changed the first match in place, and the second
    // a keeps its 2, still hidden behind the first.
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].Value, "3");
    EXPECT_EQ(m[1].Value, "2");
    EXPECT_EQ(m[5].Key, "b");
    EXPECT_EQ(m[5].Value, "7");
}

TEST_F(MetadataTest, ParserFailuresAndTheirLogs) {
    struct Case {
        const char* what;
        std::string json;
        bool parsed;
        std::string logLine;  // empty: no error line at all
    };
    // The four valid timestamps, without braces, so a row can add the one member it is about.
    const std::string ts = R"("config_ts":"1","adn_ts":"2","cdn_ts":"3","meta_ts":"4")";
    // A bad timestamp or network makes Parse return false. Bad content or metadata is logged but
    // the parse still succeeds, so a broken asset does not cost the application its ads. Rows
    // whose log line ends in a colon and a space give just the start of the expected text.
    const Case cases[] = {
        {"complete",
         "{" + ts +
             R"(,"networks":[{"network_id":"1","type_id":"10","network_iid":"n","type_iid":"interstitial","weight":"2"}]})",
         true, ""},
        {"timestamp missing", R"({"config_ts":"1","adn_ts":"2","cdn_ts":"3"})", false,
         "timestamps parser error: Value cannot be null."},
        {"timestamp a number", R"({"config_ts":1,"adn_ts":"2","cdn_ts":"3","meta_ts":"4"})", false,
         "timestamps parser error: config_ts: expected a string, found a number"},
        {"network id an object", "{" + ts + R"(,"networks":[{"network_id":{},"type_id":"1","weight":"1"}]})", false,
         "ads network parser error: networks[0].network_id: expected a string, found an object"},
        {"content limit a number", "{" + ts + R"(,"content":[{"name":"c","limit":3}]})", true,
         "content parse error: content[0].limit: expected a string, found a number"},
        {"meta value a boolean", "{" + ts + R"(,"meta":[{"key":"k","value":true}]})", true,
         "configuration member meta[0].value read as empty: expected a string, found a boolean"},
        {"timestamp not numeric", R"({"config_ts":"1","adn_ts":"x","cdn_ts":"3","meta_ts":"4"})", false,
         "timestamps parser error: "},
        {"network id missing", "{" + ts + R"(,"networks":[{"type_id":"1","weight":"1"}]})", false,
         "ads network parser error: "},
        {"type id not numeric", "{" + ts + R"(,"networks":[{"network_id":"1","type_id":"one","weight":"1"}]})", false,
         "ads network parser error: "},
        {"weight missing", "{" + ts + R"(,"networks":[{"network_id":"1","type_id":"1"}]})", false,
         "ads network parser error: "},
        {"content limit a word", "{" + ts + R"(,"content":[{"name":"c","validto":"99","limit":"many","filets":"5"}]})",
         true, "content parse error: "},
        {"content number empty", "{" + ts + R"(,"content":[{"name":"c","metats":""}]})", true, "content parse error: "},
    };
    for (const auto& c : cases) {
        log.Clear();
        auto doc = engine::io::JsonUtility::FromJson<ConfigurationJson>(c.json);
        // A member of the wrong JSON type does not fail this step: a config_ts of 1 without quotes
        // still yields a document, and the refusal shows in the result of Parse.
        ASSERT_TRUE(doc) << c.what;
        std::shared_ptr<Configuration> config;
        EXPECT_EQ(ConfigurationParser::Parse(*doc, config), c.parsed) << c.what;
        // A non-null configuration is therefore no sign of success; callers have to check the
        // returned flag.
        ASSERT_NE(config, nullptr) << c.what << ": handed out before any field is converted";
        if (c.logLine.empty()) {
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.what;
        } else {
            EXPECT_TRUE(log.Contains(PREFIX + c.logLine, LogLevel::Error)) << c.what;
        }
    }
}

// A weight the single-precision picker cannot use stops every draw of its group; such a
// network is left out as if it were not listed.
TEST_F(MetadataTest, UnusableWeightsLeaveTheirNetworkOut) {
    struct Case {
        const char* weight;
        bool kept;
    };
    // The largest float is about 3.4e38, so 1e39 fits a double but not single precision, while
    // 3e38 fits both. Zero is a valid weight and keeps its network in the list.
    for (Case c : {Case{"1e39", false}, Case{"-1", false}, Case{"3e38", true}, Case{"0", true}}) {
        log.Clear();
        // The network under test comes first and the plain one second, so the last entry is plain
        // in either case and the size shows whether the first was dropped.
        auto doc = engine::io::JsonUtility::FromJson<ConfigurationJson>(
            std::string(R"({"config_ts":"1","adn_ts":"2","cdn_ts":"3","meta_ts":"4","networks":[
                {"network_id":"1","type_id":"1","network_iid":"odd","type_iid":"interstitial","weight":")") +
            c.weight + R"("},
                {"network_id":"2","type_id":"1","network_iid":"plain","type_iid":"interstitial","weight":"1"}]})");
        ASSERT_TRUE(doc);
        std::shared_ptr<Configuration> config;
        ASSERT_TRUE(ConfigurationParser::Parse(*doc, config)) << c.weight;
        ASSERT_EQ(config->AdsNetworks->size(), c.kept ? 2u : 1u) << c.weight;
        EXPECT_EQ(config->AdsNetworks->back().NetworkName, "plain") << c.weight;
        EXPECT_EQ(log.Contains(PREFIX + "ads network parser error: networks[0].weight '" + c.weight +
                                   "' of odd is not a finite non-negative number; the network is left out",
                               LogLevel::Error),
                  !c.kept)
            << c.weight;
        // A kept network may rightly win a draw, so the draws are checked only where plain is the
        // sole network left.
        if (c.kept) continue;
        vantor::AdsNetworks::AdsNetworksSystem system(*config->AdsNetworks);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(system.NextAdNetworkForType("interstitial").NetworkName, "plain") << c.weight;
    }
}

TEST(Parser, FieldValuesAndContentTypes) {
    // The second asset has a wrongly cased type and a limit that is not a number, with a valid end
    // time and metadata stamp around it.
    auto doc = engine::io::JsonUtility::FromJson<ConfigurationJson>(
        R"({"app_id":"k","config_ts":"1","adn_ts":"2","cdn_ts":"3","meta_ts":"-4",
        "networks":[{"network_id":"7","type_id":"10","network_iid":"n","type_iid":"interstitial","weight":"2"}],
        "content":[{"name":"plain","type":"image","file":"f.png","url":"u"},
                   {"name":"limited","type":"Video","validto":"99","limit":"many","metats":"5"}],
        "meta":[{"key":"k","value":"v"}]})");
    ASSERT_TRUE(doc);
    std::shared_ptr<Configuration> c;
    ASSERT_TRUE(ConfigurationParser::Parse(*doc, c));
    EXPECT_EQ(c->MetadataTimestamp, -4);
    ASSERT_EQ(c->AdsNetworks->size(), 1u);
    const auto& n = (*c->AdsNetworks)[0];
    EXPECT_EQ(n.Id, 7);
    EXPECT_EQ(n.TypeId, 10);
    EXPECT_EQ(n.TypeName, "interstitial");
    EXPECT_EQ(n.Weight, 2.0);
    const auto& plain = (*c->Content)[0];
    EXPECT_EQ(plain.Type, ContentType::Image);
    // Number fields left out of the document read as 0 and do not fail the asset.
    EXPECT_EQ(plain.ValidTo, 0);
    EXPECT_EQ(plain.Limit, 0);
    const auto& limited = (*c->Content)[1];
    EXPECT_EQ(limited.Type, ContentType::Unknown);  // letter case matters
    // The end time is converted before the limit, so 99 survives. The metadata stamp comes after
    // it and stays 0 despite the 5 in the document. The asset itself remains in the list.
    EXPECT_EQ(limited.ValidTo, 99);
    EXPECT_EQ(limited.Limit, 0);
    EXPECT_EQ(limited.MetaTimestamp, 0);  // conversion stopped at the bad limit
    struct T {
        const char* text;
        ContentType type;
    };
    // Matching is exact and anything unrecognised becomes Unknown, including the empty text and a
    // file extension such as mp4.
    for (T t : {T{"image", ContentType::Image}, T{"gif", ContentType::Gif}, T{"video", ContentType::Video},
                T{"IMAGE", ContentType::Unknown}, T{"", ContentType::Unknown}, T{"mp4", ContentType::Unknown}})
        EXPECT_EQ(ConfigurationParser::ParseContentType(t.text), t.type) << t.text;
}

TEST(UrlPath, ConfiguredPathsStayBelowTheBase) {
    struct Case {
        std::string path;
        std::optional<std::string> encoded;
    };
    // Accepted paths keep their slashes and have other special bytes percent-encoded, so the two
    // UTF-8 bytes of the accented letter become %C3%A9. A percent sign is encoded as well: %2e
    // turns into %252e, which a server decodes back to the literal text and not to a dot. Refused
    // are dot segments, backslashes, control characters and empty segments, which a leading,
    // doubled or trailing slash would produce.
    const Case cases[] = {
        {"promo/a.png", "promo/a.png"},
        {"my file #1?.png", "my%20file%20%231%3F.png"},
        {"a%2e%2e/b", "a%252e%252e/b"},
        {"user@host:80", "user%40host%3A80"},
        {"caf\xc3\xa9.png", "caf%C3%A9.png"},
        {"../secret", std::nullopt},
        {"a/../../b", std::nullopt},
        {"./a", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"a//b", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"a\nb", std::nullopt},
        {"", std::nullopt},
        {"dir/", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::UrlPath::EncodeRelative(c.path), c.encoded) << c.path;
}

TEST_F(MetadataTest, ContentUrlsNeverLeaveTheContentServer) {
    // Has to come first, since it sets the build settings that the content address is built from.
    StartServer();
    const std::string base = server.Base() + "/cdn/";
    EXPECT_EQ(Vantor::GetUrlFromFilePath("promo/a b.png"), base + "promo/a%20b.png");
    // A refused path gives an empty string, so callers must check for it before requesting
    // anything.
    EXPECT_EQ(Vantor::GetUrlFromFilePath("../../config/x"), "");
    EXPECT_EQ(Vantor::GetUrlFromFilePath("http://elsewhere.invalid/x"), "");
    // The question mark and equals sign are encoded, so the whole text stays a file name and does
    // not start a query.
    EXPECT_EQ(Vantor::GetUrlFromFilePath("x?redirect=http:%2F%2Fa"), base + "x%3Fredirect%3Dhttp%3A%252F%252Fa");
    EXPECT_TRUE(log.Contains("refused a content file path", LogLevel::Error));
}

}  // namespace

namespace {

TEST_F(MetadataTest, ConsentDialogOpensThePrivacyPageOnItsFirstButton) {
    std::vector<std::string> opened;
    // Records addresses in place of opening a browser. Returning true reports that the page was
    // opened.
    engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(Vantor::ShowGdprWindow());
    // The pressed button arrives as text. Button 1 is logged and opens nothing.
    NativeMessagesEvents::OnDialogPopUpCallBack("1");
    EXPECT_TRUE(log.Contains("OnDialogButton Pressed: 1", LogLevel::Info));
    EXPECT_TRUE(opened.empty());
    // The first answer closed the earlier request, so the dialog is shown again before button 0 is
    // reported.
    EXPECT_TRUE(Vantor::ShowGdprWindow());
    NativeMessagesEvents::OnDialogPopUpCallBack("0");
    EXPECT_EQ(opened, (std::vector<std::string>{BuildSettings::Current().PrivacyPolicyUrl}));
    // The opener is process-wide and refers to the local list above, so it must be removed before
    // this test returns.
    engine::Application::SetUrlOpener(nullptr);
    // The message uses the typographic apostrophe U+2019; a plain one would not match.
    EXPECT_NE(std::string(VantorSettings::GDPRMessage).find("We don\u2019t collect"), std::string::npos);
}

}  // namespace
