// The studio's server documents in content/server, read the way the game reads them:
// the configuration through the services SDK's reader and parser, every file a content
// entry names through the SDK's path rules, every still image through the engine's
// decoder. A broken document would otherwise show only as a game quietly falling back
// to its default behaviour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "game/platform/BuildSettings.h"
#include "game/sdk/config/ConfigurationDownloader.h"
#include "game/sdk/config/ConfigurationParser.h"
#include "game/sdk/utils/Numbers.h"
#include "game/sdk/utils/UrlPath.h"

namespace fs = std::filesystem;
using namespace vantor::Config;

namespace {

// Falls back to the working directory when the variable is unset, so the tests then have to run
// from the source root.
fs::path ServerFolder() {
    const char* src = std::getenv("STENCIL_SOURCE_DIR");
    return fs::path(src ? src : ".") / "content" / "server";
}

// A file that can't be opened gives an empty string and no error, which is why callers check
// is_regular_file first.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ServerDocuments : public ::testing::Test {
protected:
    // Runs before each test and takes the document through file, JSON and parser in that order.
    // Each step is an ASSERT because the next uses its result, and a failure here keeps the test
    // body from touching a null config.
    void SetUp() override {
        // The build's default key doubles as the name of the folder that holds its configuration.
        key = BuildSettings::Defaults().ApplicationKey;
        const fs::path file = ServerFolder() / key / "config.json";
        ASSERT_TRUE(fs::is_regular_file(file)) << "no configuration for the build's application key at " << file;
        ConfigurationJson doc;
        ASSERT_TRUE(ConfigurationDownloader::LoadJson(ReadAll(file), doc, false));
        std::shared_ptr<Configuration> parsed;
        ASSERT_TRUE(ConfigurationParser::Parse(doc, parsed));
        config = parsed;
        // A true result from Parse is not enough: an error logged while loading or parsing also
        // fails the setup. The capture is a member, so it exists before SetUp begins.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 0) << "the parser complained";
    }
    // A missing list and a missing key both give an empty string; with duplicate keys the first
    // entry wins.
    std::string Meta(const std::string& k) const {
        for (const auto& m : config->Metadata.value_or(std::vector<MetadataEntry>{}))
            if (m.Key == k) return m.Value;
        return {};
    }

    engine::LogCapture log;
    std::string key;
    std::shared_ptr<Configuration> config;
};

TEST_F(ServerDocuments, ConfigurationEchoesTheKeyAndServesEveryAdKind) {
    EXPECT_EQ(config->ApplicationKey, key);
    ASSERT_TRUE(config->AdsNetworks);
    std::set<std::string> kinds;
    for (const auto& n : *config->AdsNetworks) {
        // The one network id the game maps to its mediation adapter.
        EXPECT_EQ(n.NetworkName, "applovin_maxsdk");
        EXPECT_GT(n.Weight, 0.0) << n.TypeName << ": a zero weight is never picked";
        kinds.insert(n.TypeName);
    }
    // A set, so several networks may share a kind, while a missing or an unknown kind fails.
    EXPECT_EQ(kinds, (std::set<std::string>{"interstitial", "video", "banner"}));
}

TEST_F(ServerDocuments, MetadataValuesAreTheIntegersTheAdsManagersRead) {
    for (const char* k : {"show_type", "min_level_to_show_ad", "interstitial_delay", "interstitial_gameover_delay",
                          "interstitial_first_boot"}) {
        // Starts at -1 so that a value the parser leaves unwritten also fails the range check
        // below.
        int32_t v = -1;
        std::string error;
        EXPECT_TRUE(vantor::Utils::Numbers::TryParseInt32(Meta(k), v, error)) << k << ": " << error;
        EXPECT_GE(v, 0) << k << ": a negative delay switches interstitials off";
    }
}

TEST_F(ServerDocuments, EveryPromotionHasItsStillImageOnTheServer) {
    ASSERT_TRUE(config->Content);
    int promos = 0;
    for (const auto& e : *config->Content) {
        // rfind at position 0 tests for a prefix. Still images don't match it, as their names go
        // on with "static" where the underscore would be.
        if (e.Name.rfind("crosspromo_", 0) == 0) {
            ++promos;
            EXPECT_EQ(e.Type, ContentType::Video) << e.Name;
            EXPECT_GE(e.Limit, 1) << e.Name << ": never eligible";
            // 11 is the length of "crosspromo_", so crosspromo_abc needs an image entry called
            // crosspromostatic_abc.
            const std::string still = "crosspromostatic_" + e.Name.substr(11);
            bool found = false;
            for (const auto& s : *config->Content) found = found || (s.Name == still && s.Type == ContentType::Image);
            EXPECT_TRUE(found) << e.Name << " has no still image " << still;
        }
        if (e.Type == ContentType::Video) continue;  // videos are streamed, never fetched
        // The path is checked before it is joined to the server folder and opened.
        ASSERT_TRUE(vantor::Utils::UrlPath::EncodeRelative(e.FilePath)) << e.Name << ": path refused by the SDK";
        const fs::path file = ServerFolder() / e.FilePath;
        ASSERT_TRUE(fs::is_regular_file(file)) << e.Name << ": " << file << " is missing";
        const std::string bytes = ReadAll(file);
        // Starts at 1 x 1, so a width above 1 below shows that the image's own size was taken
        // over.
        engine::render::Texture2D texture(1, 1);
        std::string error;
        EXPECT_TRUE(texture.LoadImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &error))
            << e.Name << ": " << error;
        EXPECT_GT(texture.Width(), 1) << e.Name;
    }
    // Without a single promotion the checks in the loop would pass with nothing tested.
    EXPECT_GE(promos, 1);
}

}  // namespace
