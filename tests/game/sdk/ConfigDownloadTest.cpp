// The configuration download against a real server: the document is parsed and backed
// up; a failed download falls back to the stored copy; a page that is not JSON does not.
#include "tests/game/sdk/SdkFixture.h"

#include <mutex>

#include "engine/io/web/WebRequests.h"
#include "game/sdk/ads/AdsManager.h"
#include "game/sdk/ads/VantorAdsManager.h"
#include "game/sdk/utils/VantorSettings.h"

using namespace vantor;
using engine::LogLevel;

namespace {

const std::string KEY = "0123456789abcdef0123456789abcdef";
const std::string PREFIX = "<color=white>vantor</color>: ";

class ConfigDownloadTest : public sdktest::SdkTest {
protected:
    // Registers the route before the server starts. The handler runs after Serve has returned, so
    // it holds its own copies of status, body and type; only hits is reached through this.
    void Serve(int status, const std::string& body, const std::string& type = "application/json") {
        server.Http().Get("/config/" + KEY + "/config.json",
                          [=, this](const httplib::Request&, httplib::Response& res) {
                              ++hits;
                              res.status = status;
                              res.set_content(body, type);
                          });
        StartServer();
    }
    std::string Backup() { return engine::io::StoredPrefs::GetString(VantorSettings::ConfigPrefsKey, "<none>"); }
    // Destroys the old Runtime before building the new one; a plain assignment would construct the
    // second while the first still lived. The stored preferences have to survive this call, since
    // a test stores its backup first and reads it in the run that follows.
    void NewRun() {
        Vantor::Reset();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
    }
    // Atomic because the handler counts on a server thread while the test thread reads.
    std::atomic<int> hits{0};
};

TEST_F(ConfigDownloadTest, DownloadedDocumentIsParsedAndBackedUp) {
    const std::string doc = sdktest::ConfigDocument();
    Serve(200, doc);
    std::vector<std::string> order;
    Vantor::OnContentDownloaded().Add([&] { order.push_back("content"); });
    Vantor::OnCrossPromoReady().Add([&] { order.push_back("crosspromo"); });
    Vantor::OnInitializationCompleted().Add([&](bool ok) {
        // Looks at the log at the moment the event fires, so "logged" in the expected order proves
        // the success line was written before the completion event, not just at some time during
        // start-up.
        order.push_back(log.Contains(PREFIX + "successfully initialized") ? "logged" : "not logged");
        order.push_back(ok ? "completed(true)" : "completed(false)");
    });
    EXPECT_TRUE(StartSdk(KEY));
    EXPECT_EQ(hits.load(), 1);
    EXPECT_TRUE(Vantor::Initialized());
    EXPECT_EQ(Vantor::AppKey(), KEY);
    // The fallback value 0 differs from the expected 3, so only a value taken from the document
    // passes.
    EXPECT_EQ(Vantor::GetMetadataValue<int32_t>("min_level_to_show_ad", 0), 3);
    EXPECT_TRUE(Vantor::IsAdTypeSupported("video"));
    EXPECT_TRUE(VantorAdsManager::Initialized());
    EXPECT_EQ(Backup(), doc);  // exactly as received
    EXPECT_EQ(order, (std::vector<std::string>{"content", "crosspromo", "logged", "completed(true)"}));
    EXPECT_TRUE(
        log.Contains(PREFIX + "Downloading from: " + server.Base() + "/config/****/config.json", LogLevel::Info));
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.message.find(KEY), std::string::npos) << "the application key is never logged: " << line.message;
    // The document's text reaches the log as well as the address, so the key has to be masked in
    // both places.
    EXPECT_TRUE(log.Contains("\"app_id\": \"****\""));
}

TEST_F(ConfigDownloadTest, FailedDownloadUsesAGoodBackupWithoutRewritingIt) {
    // The from/backup pair marks this copy: finding it in the metadata later proves which document
    // was used.
    const std::string stored = sdktest::ConfigDocument(R"([{"key":"from","value":"backup"}])");
    engine::io::StoredPrefs::SetString(VantorSettings::ConfigPrefsKey, stored);
    Serve(503, "busy", "text/plain");
    EXPECT_TRUE(StartSdk(KEY));
    EXPECT_TRUE(log.Contains(PREFIX + "error occurred while downloading: ", LogLevel::Error));
    EXPECT_TRUE(log.Contains(PREFIX + "Couldn't download config file, trying to reach a backup", LogLevel::Info));
    EXPECT_EQ(Vantor::GetMetadataValueRaw("from"), std::optional<std::string>("backup"));
    EXPECT_EQ(Backup(), stored);
}

TEST_F(ConfigDownloadTest, FailedDownloadWithoutBackupEndsInDefaultBehaviour) {
    Serve(404, "not here", "text/plain");
    // With neither a download nor a stored copy start-up still finishes, but reports failure and
    // leaves the metadata empty.
    EXPECT_FALSE(StartSdk(KEY));
    EXPECT_TRUE(log.Contains(PREFIX + "couldn't download any config. default behaviour is enabled.", LogLevel::Error));
    EXPECT_FALSE(Vantor::Initialized());
    EXPECT_FALSE(VantorAdsManager::Initialized());
    EXPECT_TRUE(Ads::AdsManager::Initialized());  // the adapters start in every case
    EXPECT_FALSE(Vantor::HasMetadataKey("min_level_to_show_ad"));
    // The body of the 404 answer must not end up as the stored copy.
    EXPECT_EQ(Backup(), "<none>");
}

TEST_F(ConfigDownloadTest, ErrorPageWithSuccessStatusDoesNotFallBack) {
    // A usable copy is stored up front, so the missing fallback below is a decision and not the
    // lack of something to fall back to.
    const std::string stored = sdktest::ConfigDocument();
    engine::io::StoredPrefs::SetString(VantorSettings::ConfigPrefsKey, stored);
    // Status 200 makes the download itself succeed; the failure comes only from the parser, and
    // that path does not consult the backup.
    Serve(200, "<html><body>Service temporarily unavailable</body></html>", "text/html");
    EXPECT_FALSE(StartSdk(KEY));
    EXPECT_FALSE(log.Contains("trying to reach a backup"));
    EXPECT_TRUE(log.Contains(PREFIX + "[json.exception.parse_error", LogLevel::Error));  // the JSON reader's message
    EXPECT_TRUE(log.Contains("default behaviour is enabled.", LogLevel::Error));
    EXPECT_EQ(Backup(), stored);
    EXPECT_FALSE(Vantor::Initialized());
}

// A downloaded document replaces the stored copy only once it parsed; a broken one
// leaves the good copy for the next launch without network.
TEST_F(ConfigDownloadTest, BrokenDownloadKeepsTheGoodCopyForTheNextOfflineRun) {
    struct Case {
        const char* what;
        std::string body;
        std::string logLine;
    };
    // The brackets are balanced, so depth is the only thing wrong: 100 arrays inside the outer
    // object pass the 64 levels named in the expected message.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const Case cases[] = {
        {"an empty object", "{}", "timestamps parser error: Value cannot be null."},
        {"a timestamp of the wrong type", R"({"config_ts":1,"adn_ts":"1","cdn_ts":"1","meta_ts":"1"})",
         "timestamps parser error: config_ts: expected a string, found a number"},
        {"deep nesting inside the networks",
         R"({"config_ts":"1","adn_ts":"1","cdn_ts":"1","meta_ts":"1","networks":)" + deep + "}",
         "JSON nested deeper than 64 levels"},
    };
    const std::string good = sdktest::ConfigDocument(R"([{"key":"from","value":"backup"}])");
    // Guards body, which the loop replaces on the test thread while the handler reads it on a
    // server thread.
    std::mutex mutex;
    std::string body;
    // Captures by reference so that one route, registered once, answers with the body of the
    // current case.
    server.Http().Get("/config/" + KEY + "/config.json", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        res.set_content(body, "application/json");
    });
    StartServer();
    // Copied after StartServer, so the online half of each case can return to settings that reach
    // the server after the offline half has replaced them.
    const BuildSettings online = BuildSettings::Current();
    BuildSettings offline = online;
    offline.ConfigServerBaseUrl = "http://127.0.0.1:1/config";  // nothing listens there
    for (const auto& c : cases) {
        {
            std::lock_guard lock(mutex);
            body = c.body;
        }
        // Written again for each case, so no case depends on what the one before left behind.
        engine::io::StoredPrefs::SetString(VantorSettings::ConfigPrefsKey, good);
        BuildSettings::Set(online);
        NewRun();
        // Cleared after the restart, so the messages checked below belong to this run alone.
        log.Clear();
        EXPECT_FALSE(StartSdk(KEY)) << c.what;
        EXPECT_TRUE(log.Contains(PREFIX + c.logLine, LogLevel::Error)) << c.what;
        EXPECT_EQ(Backup(), good) << c.what;

        // Second half of the case: with the server out of reach, the copy that survived the broken
        // download has to carry the start-up.
        BuildSettings::Set(offline);
        NewRun();
        log.Clear();
        EXPECT_TRUE(StartSdk(KEY)) << c.what;
        EXPECT_TRUE(log.Contains("trying to reach a backup")) << c.what;
        EXPECT_EQ(Vantor::GetMetadataValueRaw("from"), std::optional<std::string>("backup")) << c.what;
    }
}

TEST_F(ConfigDownloadTest, ServerThatNeverAnswersEndsAtTheTimeOutAndFallsBack) {
    testsupport::SilentListener silent;
    BuildSettings s = BuildSettings::Defaults();
    s.ConfigServerBaseUrl = silent.Base();
    BuildSettings::Set(s);
    // Set before StartSdk so that the configuration request runs under the short limit.
    runtime->GetService<engine::web::WebRequests>().Settings().TimeoutSeconds = 0.4;
    engine::io::StoredPrefs::SetString(VantorSettings::ConfigPrefsKey, sdktest::ConfigDocument());
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(StartSdk(KEY));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that the SDK waited for the time-out of 0.4 s, with 0.05 s of slack
    // for timers; the upper one, that it gave up because of it and did not hang.
    EXPECT_GE(took, 0.35);
    EXPECT_LT(took, 4.0);
    EXPECT_TRUE(log.Contains("trying to reach a backup"));
}

TEST_F(ConfigDownloadTest, DebugModeDownloadsTheGivenUrlAndUsesTheTestServer) {
    server.Http().Get("/debug/config.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(sdktest::ConfigDocument(), "application/json");
    });
    StartServer();
    bool done = false;
    Vantor::OnInitializationCompleted().Add([&](bool) { done = true; });
    // Takes a full address in place of the key. The call returns false while the download is still
    // pending, so the outcome is read after the completion event, not from the return value.
    EXPECT_FALSE(Vantor::Initialize(server.Base() + "/debug/config.json", true));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(Vantor::Initialized());
    // The relative path is resolved against the test-cdn folder, not the cdn folder.
    EXPECT_EQ(Vantor::GetUrlFromFilePath("promo/a.png"), server.Base() + "/test-cdn/promo/a.png");
}

}  // namespace
