// The cross-promotion plug-in stand-in fetches the picture for its view from a real
// local server once it has an instance; a failed fetch leaves the placeholder with a
// warning and never an error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/platform/mediation/MediationSdk.h"
#include "tests/engine/io/web/LocalServer.h"

using namespace platform::mediation;

namespace {

// Runs the picture download against a local HTTP server, once with a path that exists and once
// with one that does not. SetUp prepares the data folder, prefs and server; Start then sets the
// default settings before it first asks for the SDK, and steps the runtime until the fetch has
// visibly ended. The tests read the result from the creative's serial, its bytes and the captured
// log.
class CrossPromoCreative : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("stencil-creative-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::io::StoredPrefs::Open(dir);
        server.Http().Get("/promo.png", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the bytes are binary: 8 of PNG signature plus 6 of
            // "-bytes" make 14.
            res.set_content(std::string("\x89PNG\r\n\x1a\n-bytes", 14), "image/png");
        });
        server.Start();
    }
    void TearDown() override {
        // The runtime goes first, while the server and the prefs it was using are still up.
        runtime.reset();
        server.Stop();
        engine::io::StoredPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    MediationSdk& Start(const std::string& path) {
        MediationSettings s;
        s.CrossPromoCreativeUrl = server.Base() + path;
        MediationSdk::SetDefaultSettings(s);
        MediationSdk& sdk = MediationSdk::Get();
        sdk.InitializeCrossPromo();
        // Success shows as a nonzero serial and failure as the warning, so either ends the wait.
        // The request takes real time while Step only advances game time, hence the sleep; 600
        // rounds bound the wait to about 10 game seconds.
        for (int i = 0; i < 600 && sdk.CrossPromoCreativeSerial() == 0 && !log.Contains("no cross-promotion picture");
             ++i) {
            runtime->Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return sdk;
    }

    engine::LogCapture log;
    testsupport::LocalServer server;
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
};

TEST_F(CrossPromoCreative, FetchedOnceThePlugInExists) {
    MediationSdk& sdk = Start("/promo.png");
    ASSERT_EQ(sdk.CrossPromoCreativeSerial(), 1);
    EXPECT_EQ(std::string(sdk.CrossPromoCreative().begin(), sdk.CrossPromoCreative().end()),
              std::string("\x89PNG\r\n\x1a\n-bytes", 14));
    sdk.InitializeCrossPromo();  // a second initialisation fetches nothing more
    for (int i = 0; i < 10; ++i) runtime->Step(1.0 / 60.0);
    EXPECT_EQ(sdk.CrossPromoCreativeSerial(), 1);
}

TEST_F(CrossPromoCreative, AMissingPictureKeepsThePlaceholder) {
    MediationSdk& sdk = Start("/missing.png");
    EXPECT_EQ(sdk.CrossPromoCreativeSerial(), 0);
    EXPECT_TRUE(sdk.CrossPromoCreative().empty());
    EXPECT_TRUE(log.Contains("mediation: no cross-promotion picture", engine::LogLevel::Warning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
