// The content cache across runs against a real server, and its index file: written by
// the writer and read back identically; damaged or foreign files give an empty cache.
#include "tests/game/sdk/SdkFixture.h"

#include <fstream>
#include <mutex>

#include "engine/io/nrbf/NrbfWriter.h"
#include "game/sdk/content/ContentIndexCodec.h"
#include "game/sdk/content/LocalContent.h"

using namespace vantor;
using namespace vantor::Content;
using vantor::Config::ContentType;
using engine::LogLevel;

namespace {

const std::string KEY = "0123456789abcdef0123456789abcdef";
const std::string PREFIX = "<color=white>vantor</color>: ";

std::vector<uint8_t> Bytes(std::string s) { return {s.begin(), s.end()}; }

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<ContentAsset> ReadIndex(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    std::vector<ContentAsset> out;
    std::string error;
    EXPECT_EQ(ContentIndexCodec::Decode(b, out, error), ContentIndexCodec::Result::Ok) << error;
    return out;
}

class ContentCacheTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        server.Http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                requested.push_back(req.path);
            }
            if (req.path == "/config/" + KEY + "/config.json") {
                res.set_content(Document(), "application/json");
            } else if (req.path == "/cdn/img/good.png") {
                res.set_content("GOOD-BYTES", "image/png");
            } else if (req.path == "/cdn/img/bad one.png" && badWorks) {
                res.set_content("NOW-GOOD", "image/png");
            } else {
                res.status = 404;
            }
        });
        StartServer();
    }
    std::string Document() {
        return sdktest::ConfigDocument("[]", R"([
            {"name":"good","type":"image","file":"img/good.png","url":"https://a.invalid","filets":"1","metats":"1"},
            {"name":"bad","type":"image","file":"img/bad one.png","filets":"1"},
            {"name":"crosspromo_vid","type":"video","file":"v/promo.mp4","limit":"3","filets":"1","metats":"1"},
            {"name":"meta_only","type":"image","file":"img/m.png","url":"new-target","limit":"9","filets":"5","metats":"2"},
            {"name":"sneaky","type":"image","file":"../../config/)" + KEY + R"(/config.json","filets":"1"}])");
    }
    std::vector<std::string> TakeRequests() {
        std::lock_guard lock(mutex);
        auto out = requested;
        requested.clear();
        return out;
    }
    // One run of the game: fresh SDK state, start-up, until the content is ready.
    void Run() {
        Vantor::Reset();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        contentReadyBeforeStartupEnded = false;
        bool contentReady = false;
        Vantor::OnContentDownloaded().Add([&] { contentReady = true; });
        Vantor::OnInitializationCompleted().Add([&](bool) { contentReadyBeforeStartupEnded = contentReady; });
        ASSERT_TRUE(StartSdk(KEY));
        ASSERT_TRUE(RunUntil([&] { return contentReady; }));
    }
    static const ContentAsset* Find(const std::vector<ContentAsset>& v, const std::string& id) {
        for (auto& a : v)
            if (a.Id == id) return &a;
        return nullptr;
    }

    std::mutex mutex;
    std::vector<std::string> requested;
    std::atomic<bool> badWorks{false};
    bool contentReadyBeforeStartupEnded = false;
};

TEST_F(ContentCacheTest, RunsKeepTheCacheCurrentAndTheLastOneDownloadsNothing) {
    // Left from an earlier run: a current file with old metadata, and an asset the
    // configuration no longer lists.
    WriteFile(LocalContent::FilePath(),
              ContentIndexCodec::Encode({ContentAsset{"meta_only", ContentType::Image, "img/m.png", Bytes("OLD"), 5, 1, "old", 1, 0},
                                         ContentAsset{"gone", ContentType::Image, "g.png", Bytes("x"), 1, 1, "", 1, 0}}));
    Run();
    auto first = TakeRequests();
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"/cdn/img/bad one.png", "/cdn/img/good.png", "/config/" + KEY + "/config.json"}))
        << "the server sees the decoded path; no request for the video, the current file, or a path outside the content folder";
    EXPECT_TRUE(log.Contains(PREFIX + "Downloading 4", LogLevel::Info));
    EXPECT_TRUE(log.Contains(PREFIX + "Failed while downloading file", LogLevel::Error));
    EXPECT_TRUE(log.Contains(PREFIX + "refused a content file path", LogLevel::Error));
    EXPECT_FALSE(contentReadyBeforeStartupEnded) << "downloads were pending at the end of start-up";

    auto assets = ReadIndex(LocalContent::FilePath());
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(Find(assets, "gone"), nullptr);
    EXPECT_EQ(Find(assets, "bad"), nullptr);
    EXPECT_EQ(Find(assets, "sneaky"), nullptr);
    ASSERT_NE(Find(assets, "good"), nullptr);
    EXPECT_EQ(Find(assets, "good")->Bytes, Bytes("GOOD-BYTES"));
    EXPECT_EQ(Find(assets, "good")->TargetUrl, "https://a.invalid");
    const ContentAsset* video = Find(assets, "crosspromo_vid");
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->Bytes.has_value());
    EXPECT_EQ(video->ShowLimit, 3);
    const ContentAsset* meta = Find(assets, "meta_only");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->Bytes, Bytes("OLD")) << "a metadata update keeps the bytes";
    EXPECT_EQ(meta->MetaTimestamp, 2);
    EXPECT_EQ(meta->TargetUrl, "new-target");
    EXPECT_EQ(meta->ShowLimit, 9);
    ContentAsset fromFacade;
    EXPECT_TRUE(Vantor::GetAsset("good", fromFacade));
    EXPECT_EQ(fromFacade, *Find(assets, "good"));
    EXPECT_FALSE(Vantor::GetAsset("nope", fromFacade));
    EXPECT_TRUE(log.Contains(PREFIX + "Couldn't find an asset: nope", LogLevel::Error));

    // The next run finds only the failed file missing (now served).
    badWorks = true;
    log.Clear();
    Run();
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"/config/" + KEY + "/config.json", "/cdn/img/bad one.png"}));
    EXPECT_TRUE(log.Contains(PREFIX + "Loaded 3 assets from " + LocalContent::FilePath().string(), LogLevel::Info));
    EXPECT_TRUE(log.Contains(PREFIX + "Asset id: meta_only", LogLevel::Info));

    // And the one after that has nothing to fetch: the content is ready during start-up.
    log.Clear();
    Run();
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"/config/" + KEY + "/config.json"}));
    EXPECT_FALSE(log.Contains("Downloading 0"));
    EXPECT_TRUE(contentReadyBeforeStartupEnded);
    EXPECT_EQ(ReadIndex(LocalContent::FilePath()).size(), 4u);
}

TEST_F(ContentCacheTest, OtherDownloadsOnTheSharedDownloaderDoNotCountForTheCache) {
    Run();  // the good image and the video are cached; two files fail
    TakeRequests();
    Vantor::Reset();
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>();
    bool contentReady = false;
    Vantor::OnContentDownloaded().Add([&] { contentReady = true; });
    ASSERT_TRUE(StartSdk(KEY));
    ASSERT_FALSE(contentReady) << "the failed files are queued again";
    // Someone else's download fails and another succeeds while the cache waits.
    Vantor::DataDownloader()->Download("someone_else", server.Base() + "/cdn/missing");
    Vantor::DataDownloader()->Download("someone_else_too", server.Base() + "/cdn/img/good.png");
    ASSERT_TRUE(RunUntil([&] { return contentReady; }));
    ContentAsset nothing;
    EXPECT_FALSE(Vantor::GetAsset("", nothing)) << "nothing stored under an empty id";
    EXPECT_EQ(ReadIndex(LocalContent::FilePath()).size(), 2u) << "the good image and the video";
}

TEST_F(ContentCacheTest, AnIndexThatCannotBeWrittenLeavesStartUpAndTheMemoryCacheWorking) {
    std::filesystem::create_directories(LocalContent::FilePath());  // in the way of every save
    Run();
    EXPECT_TRUE(log.Contains(PREFIX + "Couldn't save local content: ", LogLevel::Error));
    EXPECT_TRUE(Vantor::Initialized());
    ContentAsset good;
    EXPECT_TRUE(Vantor::GetAsset("good", good));
    EXPECT_EQ(good.Bytes, Bytes("GOOD-BYTES"));
}

TEST(ContentIndexCodec, WrittenIndexReadsBackIdentically) {
    const std::vector<std::vector<ContentAsset>> lists = {
        {},
        {ContentAsset{"crosspromo_a", ContentType::Video, "v/a.mp4", std::nullopt, 1, 2, "https://x.invalid/a", 3, 0}},
        {ContentAsset{"img", ContentType::Image, "i.png", Bytes("\x89PNG\r\n\x1a\n"), -5, INT64_MAX, "", -1, INT64_MIN},
         ContentAsset{"empty-bytes", ContentType::Gif, "", std::vector<uint8_t>{}, 0, 0, "", 0, 0},
         ContentAsset{"caf\xc3\xa9 \xe2\x9c\x93", ContentType::Unknown, std::string(300, 'p'), Bytes(std::string(70000, 'z')), 7, 8,
                      "u", 2147483647, 1},
         ContentAsset{"four", ContentType::Image, "f", Bytes("4"), 4, 4, "t", 4, 4},
         ContentAsset{"five", ContentType::Video, "five", std::nullopt, 5, 5, "t", 5, 5}},
    };
    for (const auto& list : lists) {
        auto bytes = ContentIndexCodec::Encode(list, 17);
        std::vector<ContentAsset> back;
        std::string error;
        ASSERT_EQ(ContentIndexCodec::Decode(bytes, back, error), ContentIndexCodec::Result::Ok) << error;
        EXPECT_EQ(back, list);
        EXPECT_EQ(ContentIndexCodec::Encode(back, 17), bytes) << "same list, same bytes";
    }
    EXPECT_EQ(ContentIndexCodec::CapacityFor(5), 8);
}

TEST_F(ContentCacheTest, DamagedOrForeignIndexGivesAnEmptyCacheThatTheNextSaveReplaces) {
    const auto good = ContentIndexCodec::Encode({ContentAsset{"a", ContentType::Image, "a.png", Bytes("A"), 1, 1, "", 1, 0}});
    engine::nrbf::Writer foreign;
    foreign.Header(1);
    foreign.Library(2, "Other.Lib");
    std::vector<engine::nrbf::MemberDef> members = {{"Name", engine::nrbf::MemberType::String()}};
    foreign.ClassWithMembersAndTypes(1, "Other.Settings", members, 2);
    foreign.String(3, "hello");
    foreign.End();
    auto truncated = good;
    truncated.resize(good.size() / 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string logLine;
    };
    const Case cases[] = {
        {"not a stream at all", Bytes("this is not an index"), "Couldn't deserialize local content: "},
        {"truncated", truncated, "Couldn't deserialize local content: "},
        {"some other object graph", foreign.Bytes(), "Couldn't load assets from "},
        {"empty file", {}, "Couldn't deserialize local content: "},
    };
    for (const auto& c : cases) {
        WriteFile(LocalContent::FilePath(), c.bytes);
        log.Clear();
        LocalContent local;
        EXPECT_TRUE(local.Assets().empty()) << c.what;
        EXPECT_TRUE(log.Contains(PREFIX + c.logLine, LogLevel::Error)) << c.what;
        local.SaveAsset(ContentAsset{"fresh", ContentType::Image, "f.png", Bytes("F"), 1, 1, "", 1, 0});
        auto now = ReadIndex(LocalContent::FilePath());
        ASSERT_EQ(now.size(), 1u) << c.what;
        EXPECT_EQ(now[0].Id, "fresh") << c.what;
    }
}

}  // namespace
