// A long content list against a real server: the downloads run a few at a time, every
// file is stored and the index reads back whole, and no frame of the download stalls.
#include "tests/game/sdk/SdkFixture.h"

#include <algorithm>
#include <atomic>

#include "game/sdk/content/ContentDownloader.h"
#include "game/sdk/content/ContentIndexCodec.h"
#include "game/sdk/content/LocalContent.h"

using namespace vantor;
using namespace vantor::Content;

namespace {

const std::string KEY = "0123456789abcdef0123456789abcdef";
constexpr int ENTRIES = 400;

class ContentLoadTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        std::string content;
        for (int i = 0; i < ENTRIES; ++i)
            content += std::string(i ? "," : "") + R"({"name":"img)" + std::to_string(i) +
                       R"(","type":"image","file":"f/)" + std::to_string(i) + R"(.png","filets":"1","metats":"1"})";
        const std::string doc = sdktest::ConfigDocument("[]", "[" + content + "]");
        server.Http().Get(".*", [this, doc](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/config/" + KEY + "/config.json") return res.set_content(doc, "application/json");
            const int now = ++inFlight;
            int seen = maxInFlight.load();
            while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // let downloads overlap
            res.set_content(std::string(2048, 'p'), "image/png");
            --inFlight;
        });
        StartServer();
    }
    std::atomic<int> inFlight{0}, maxInFlight{0};
};

TEST_F(ContentLoadTest, ManyFilesDownloadAFewAtATimeAndAreAllStoredWithoutAStalledFrame) {
    bool ready = false;
    Vantor::OnContentDownloaded().Add([&] { ready = true; });
    ASSERT_TRUE(StartSdk(KEY));
    double worstMs = 0;
    auto start = std::chrono::steady_clock::now();
    while (!ready && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        auto a = std::chrono::steady_clock::now();
        Frame();
        worstMs = std::max(worstMs,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    ASSERT_TRUE(ready);
    EXPECT_LE(maxInFlight.load(), ContentDownloader::MAX_DOWNLOADS_AT_ONCE);
    EXPECT_GE(maxInFlight.load(), 2) << "the downloads still overlap";
    // A whole rewrite per stored file took seconds in one frame; a generous bound against
    // a loaded machine still tells the two apart.
    EXPECT_LT(worstMs, 250.0);
    ContentAsset last;
    EXPECT_TRUE(Vantor::GetAsset("img" + std::to_string(ENTRIES - 1), last));

    Vantor::Reset();  // waits for the index write in flight
    std::ifstream in(LocalContent::FilePath(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<ContentAsset> stored;
    std::string error;
    ASSERT_EQ(ContentIndexCodec::Decode(bytes, stored, error), ContentIndexCodec::Result::Ok) << error;
    EXPECT_EQ(stored.size(), static_cast<size_t>(ENTRIES));
}

}  // namespace
