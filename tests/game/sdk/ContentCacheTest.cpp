// The content cache across runs against a real server, and its index file: written by
// the writer and read back identically; damaged or foreign files give an empty cache.
#include "tests/game/sdk/SdkFixture.h"

#include <algorithm>
#include <fstream>
#include <mutex>

#include "engine/io/nrbf/NrbfWriter.h"
#include "game/sdk/content/ContentIndexCodec.h"
#include "game/sdk/content/LocalContent.h"

using namespace vantor;
using namespace vantor::Content;
using engine::LogLevel;
using vantor::Config::ContentType;

namespace {

const std::string KEY = "0123456789abcdef0123456789abcdef";
const std::string PREFIX = "<color=white>vantor</color>: ";

// A literal passed here ends at its first zero byte, because it becomes a std::string first; data
// containing zeros needs a string built with an explicit length.
std::vector<uint8_t> Bytes(std::string s) { return {s.begin(), s.end()}; }

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before a test opens it. An existing file is truncated.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<ContentAsset> ReadIndex(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    std::vector<ContentAsset> out;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed decode the caller still gets whatever is in out.
    EXPECT_EQ(ContentIndexCodec::Decode(b, out, error), ContentIndexCodec::Result::Ok) << error;
    return out;
}

class ContentCacheTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // One catch-all route that decides by path on each request, so a test can change an answer
        // between runs without registering anything again.
        server.Http().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                // Recorded before the answer is chosen, so requests that end in 404 are listed
                // too.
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
        // Each entry takes a different path through the cache: good downloads; bad gets a 404
        // until badWorks is set; the video is kept without a file request; meta_only has the file
        // timestamp of the copy a test puts on disk but newer metadata; sneaky climbs out of the
        // content folder towards the configuration document, which the server would really answer.
        return sdktest::ConfigDocument("[]", R"([
            {"name":"good","type":"image","file":"img/good.png","url":"https://a.invalid","filets":"1","metats":"1"},
            {"name":"bad","type":"image","file":"img/bad one.png","filets":"1"},
            {"name":"crosspromo_vid","type":"video","file":"v/promo.mp4","limit":"3","filets":"1","metats":"1"},
            {"name":"meta_only","type":"image","file":"img/m.png","url":"new-target","limit":"9","filets":"5","metats":"2"},
            {"name":"sneaky","type":"image","file":"../../config/)" +
                                                 KEY + R"(/config.json","filets":"1"}])");
    }
    // Ends the SDK's life as the end of the process does, so the index is complete.
    void EndRun() { Vantor::Reset(); }
    // Returns the requests since the last call and empties the list, so each run can be checked
    // separately.
    std::vector<std::string> TakeRequests() {
        std::lock_guard lock(mutex);
        auto out = requested;
        requested.clear();
        return out;
    }
    // One run of the game: fresh SDK state, start-up, until the content is ready.
    void Run() {
        // The SDK is reset while the old Runtime still exists; only then is the Runtime replaced.
        // The index file stays on disk and is what links one run to the next.
        Vantor::Reset();
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        contentReadyBeforeStartupEnded = false;
        bool contentReady = false;
        // Both handlers are added before StartSdk because the content can become ready during
        // start-up, as it does when nothing has to be fetched.
        Vantor::OnContentDownloaded().Add([&] { contentReady = true; });
        // Copies the flag when start-up completes, which records the order of the two events and
        // not only that both happened.
        Vantor::OnInitializationCompleted().Add([&](bool) { contentReadyBeforeStartupEnded = contentReady; });
        // A failed ASSERT here leaves only Run; the calling test goes on.
        ASSERT_TRUE(StartSdk(KEY));
        ASSERT_TRUE(RunUntil([&] { return contentReady; }));
    }
    // Returns a pointer into the given vector, valid only while that vector lives unchanged, or
    // null for an unknown id. The tests therefore check for null before reading fields.
    static const ContentAsset* Find(const std::vector<ContentAsset>& v, const std::string& id) {
        for (auto& a : v)
            if (a.Id == id) return &a;
        return nullptr;
    }

    // Guards requested, which server threads append to. badWorks is atomic instead, as a single
    // flag needs no lock.
    std::mutex mutex;
    std::vector<std::string> requested;
    std::atomic<bool> badWorks{false};
    bool contentReadyBeforeStartupEnded = false;
};

TEST_F(ContentCacheTest, RunsKeepTheCacheCurrentAndTheLastOneDownloadsNothing) {
    // Left from an earlier run: a current file with old metadata, and an asset the
    // configuration no longer lists.
    WriteFile(LocalContent::FilePath(),
              ContentIndexCodec::Encode(
                  {ContentAsset{"meta_only", ContentType::Image, "img/m.png", Bytes("OLD"), 5, 1, "old", 1, 0},
                   ContentAsset{"gone", ContentType::Image, "g.png", Bytes("x"), 1, 1, "", 1, 0}}));
    Run();
    auto first = TakeRequests();
    // Sorted because the arrival order of the file requests is not fixed. "/cdn" comes before
    // "/config" since 'd' is less than 'o'.
    std::sort(first.begin(), first.end());
    // The configuration path must appear exactly once: a second entry would mean that the sneaky
    // path had been followed.
    EXPECT_EQ(first, (std::vector<std::string>{"/cdn/img/bad one.png", "/cdn/img/good.png",
                                               "/config/" + KEY + "/config.json"}))
        << "the server sees the decoded path; no request for the video, the current file, or a path outside the "
           "content folder";
    // Four is not the number of file requests: the server saw only two, for good and bad.
    EXPECT_TRUE(log.Contains(PREFIX + "Downloading 4", LogLevel::Info));
    EXPECT_TRUE(log.Contains(PREFIX + "Failed while downloading file", LogLevel::Error));
    EXPECT_TRUE(log.Contains(PREFIX + "refused a content file path", LogLevel::Error));
    EXPECT_FALSE(contentReadyBeforeStartupEnded) << "downloads were pending at the end of start-up";

    ContentAsset fromFacade;
    // Answered from memory while the index may still be on its way to disk.
    EXPECT_TRUE(Vantor::GetAsset("good", fromFacade));
    EXPECT_EQ(fromFacade.Bytes, Bytes("GOOD-BYTES"));
    EXPECT_FALSE(Vantor::GetAsset("nope", fromFacade));
    EXPECT_TRUE(log.Contains(PREFIX + "Couldn't find an asset: nope", LogLevel::Error));

    EndRun();  // the index is written in the background; the end of a run waits for it
    auto assets = ReadIndex(LocalContent::FilePath());
    // The three are good, the video and meta_only; the unlisted, failed and refused assets are
    // absent.
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(Find(assets, "gone"), nullptr);
    EXPECT_EQ(Find(assets, "bad"), nullptr);
    EXPECT_EQ(Find(assets, "sneaky"), nullptr);
    ASSERT_NE(Find(assets, "good"), nullptr);
    EXPECT_EQ(Find(assets, "good")->Bytes, Bytes("GOOD-BYTES"));
    EXPECT_EQ(Find(assets, "good")->TargetUrl, "https://a.invalid");
    const ContentAsset* video = Find(assets, "crosspromo_vid");
    ASSERT_NE(video, nullptr);
    // No value at all, which is different from an empty file: a video is recorded with its
    // metadata only.
    EXPECT_FALSE(video->Bytes.has_value());
    EXPECT_EQ(video->ShowLimit, 3);
    const ContentAsset* meta = Find(assets, "meta_only");
    ASSERT_NE(meta, nullptr);
    // The stored file timestamp 5 equals the listed 5, so the file counts as current; the metadata
    // timestamp 1 is older than the listed 2, so the address and limit are replaced.
    EXPECT_EQ(meta->Bytes, Bytes("OLD")) << "a metadata update keeps the bytes";
    EXPECT_EQ(meta->MetaTimestamp, 2);
    EXPECT_EQ(meta->TargetUrl, "new-target");
    EXPECT_EQ(meta->ShowLimit, 9);

    // The next run finds only the failed file missing (now served).
    badWorks = true;
    log.Clear();
    Run();
    // Compared unsorted: the configuration names the file to fetch, so its request has to come
    // first.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"/config/" + KEY + "/config.json", "/cdn/img/bad one.png"}));
    EXPECT_TRUE(log.Contains(PREFIX + "Loaded 3 assets from " + LocalContent::FilePath().string(), LogLevel::Info));
    EXPECT_TRUE(log.Contains(PREFIX + "Asset id: meta_only", LogLevel::Info));

    // And the one after that has nothing to fetch: the content is ready during start-up.
    log.Clear();
    Run();
    // The refused path is still listed in the document, yet it neither causes a request nor holds
    // back the ready event.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"/config/" + KEY + "/config.json"}));
    EXPECT_FALSE(log.Contains("Downloading 0"));
    EXPECT_TRUE(contentReadyBeforeStartupEnded);
    EndRun();
    // The three from the first run plus bad, which downloaded in the second.
    EXPECT_EQ(ReadIndex(LocalContent::FilePath()).size(), 4u);
}

TEST_F(ContentCacheTest, OtherDownloadsOnTheSharedDownloaderDoNotCountForTheCache) {
    Run();  // the good image and the video are cached; two files fail
    // Drops the requests of the first run; the result is not needed.
    TakeRequests();
    // Repeats the restart by hand instead of calling Run, because the test has to act between the
    // end of start-up and the ready event, and Run returns only after both.
    Vantor::Reset();
    runtime.reset();
    runtime = std::make_unique<engine::Runtime>();
    bool contentReady = false;
    Vantor::OnContentDownloaded().Add([&] { contentReady = true; });
    ASSERT_TRUE(StartSdk(KEY));
    // Precondition for the rest: if the cache were already done, the foreign downloads below would
    // prove nothing.
    ASSERT_FALSE(contentReady) << "the failed files are queued again";
    // Someone else's download fails and another succeeds while the cache waits.
    Vantor::DataDownloader()->Download("someone_else", server.Base() + "/cdn/missing");
    Vantor::DataDownloader()->Download("someone_else_too", server.Base() + "/cdn/img/good.png");
    ASSERT_TRUE(RunUntil([&] { return contentReady; }));
    ContentAsset nothing;
    EXPECT_FALSE(Vantor::GetAsset("", nothing)) << "nothing stored under an empty id";
    EndRun();
    // A foreign success must not become an asset, even though it fetched a file the cache also
    // knows.
    EXPECT_EQ(ReadIndex(LocalContent::FilePath()).size(), 2u) << "the good image and the video";
}

TEST_F(ContentCacheTest, AnIndexThatCannotBeWrittenLeavesStartUpAndTheMemoryCacheWorking) {
    // A directory with the name of the index file makes opening that file for writing fail, while
    // the rest of the content folder stays usable.
    std::filesystem::create_directories(LocalContent::FilePath());  // in the way of every save
    Run();
    EXPECT_TRUE(Vantor::Initialized());
    ContentAsset good;
    EXPECT_TRUE(Vantor::GetAsset("good", good));
    EXPECT_EQ(good.Bytes, Bytes("GOOD-BYTES"));
    // The write happens in the background, so its error is looked for only after the end of the
    // run.
    EndRun();
    EXPECT_TRUE(log.Contains(PREFIX + "Couldn't save local content: ", LogLevel::Error));
}

TEST(ContentIndexCodec, WrittenIndexReadsBackIdentically) {
    // Covers the edges of each field: an empty list, missing against empty bytes, negative and
    // extreme numbers, text outside ASCII, and lengths such as 300 and 70000 that do not fit in
    // one byte. Four and five entries lie on either side of a capacity step.
    const std::vector<std::vector<ContentAsset>> lists = {
        {},
        {ContentAsset{"crosspromo_a", ContentType::Video, "v/a.mp4", std::nullopt, 1, 2, "https://x.invalid/a", 3, 0}},
        {ContentAsset{"img", ContentType::Image, "i.png", Bytes("\x89PNG\r\n\x1a\n"), -5, INT64_MAX, "", -1, INT64_MIN},
         ContentAsset{"empty-bytes", ContentType::Gif, "", std::vector<uint8_t>{}, 0, 0, "", 0, 0},
         ContentAsset{"caf\xc3\xa9 \xe2\x9c\x93", ContentType::Unknown, std::string(300, 'p'),
                      Bytes(std::string(70000, 'z')), 7, 8, "u", 2147483647, 1},
         ContentAsset{"four", ContentType::Image, "f", Bytes("4"), 4, 4, "t", 4, 4},
         ContentAsset{"five", ContentType::Video, "five", std::nullopt, 5, 5, "t", 5, 5}},
    };
    for (const auto& list : lists) {
        // Both encodes get the same second argument, so the byte comparison below depends on the
        // list alone.
        auto bytes = ContentIndexCodec::Encode(list, 17);
        std::vector<ContentAsset> back;
        std::string error;
        ASSERT_EQ(ContentIndexCodec::Decode(bytes, back, error), ContentIndexCodec::Result::Ok) << error;
        EXPECT_EQ(back, list);
        EXPECT_EQ(ContentIndexCodec::Encode(back, 17), bytes) << "same list, same bytes";
    }
    // Five items outgrow a capacity of 4, and the next doubling gives 8, as a .NET List grows.
    EXPECT_EQ(ContentIndexCodec::CapacityFor(5), 8);
}

// Bytes laid out by hand from the record format, as the .NET formatter writes a list of
// asset structs: structs in place with negative ids, its own library name and version,
// the second slot by ClassWithId against the first struct's (negative) id.
struct Stream {
    std::vector<uint8_t> b;
    Stream& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Stream& I32(int32_t v) {
        // Low byte first. The cast to unsigned comes before the shift, so a negative id yields its
        // two's complement bytes: -4 becomes FC FF FF FF.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // The low half goes first, so the whole value is little-endian too; the cast drops the upper
    // bits.
    Stream& I64(int64_t v) { return I32(static_cast<int32_t>(v)).I32(static_cast<int32_t>(v >> 32)); }
    Stream& Lps(const std::string& s) {
        // The high bit of a byte says that another follows: 300 gives AC 02. The exit is tested
        // after writing, so an empty string still gets its single zero length byte.
        for (size_t n = s.size();; n >>= 7) {  // 7 bits a byte, low bits first
            U8(static_cast<uint8_t>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            if (n <= 0x7F) break;
        }
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Text(int32_t id, const std::string& s) { return U8(6).I32(id).Lps(s); }
};

// The two ids are parameters and the ids in slot 1 are derived from them: -4 and -6 give -10 and
// -11, so all four differ.
std::vector<uint8_t> ForeignIndex(int32_t assetId, int32_t typeId) {
    const std::string lib = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    Stream s;
    s.U8(0).I32(1).I32(-1).I32(1).I32(0);  // header: root 1
    s.U8(12).I32(2).Lps(lib);              // library 2
    s.U8(4).I32(1).Lps("System.Collections.Generic.List`1[[vantor.Content.ContentAsset, " + lib + "]]").I32(3);
    // Names first, then one type byte for each, then the extra type details, then the library id
    // or the values. The reader depends on this order, as nothing in the stream separates the
    // groups.
    s.Lps("_items")
        .Lps("_size")
        .Lps("_version")
        .U8(4)
        .U8(0)
        .U8(0)
        .Lps("vantor.Content.ContentAsset[]")
        .I32(2)
        .U8(8)
        .U8(8);
    // The size is 1 although the array has 2 slots, so a reader has to stop at _size and not
    // return the empty struct as a second asset.
    s.U8(9).I32(3).I32(1).I32(1);  // _items by reference, _size 1, _version 1
    s.U8(7).I32(3).U8(0).I32(1).I32(2).U8(4).Lps("vantor.Content.ContentAsset").I32(2);  // array of 2 slots
    // Slot 0: the struct with its member table.
    s.U8(5).I32(assetId).Lps("vantor.Content.ContentAsset").I32(9);
    // The order of these names fixes the order of the nine type bytes and of the values in both
    // slots; moving one means moving all.
    for (const char* m :
         {"Id", "Type", "FilePath", "Bytes", "FileTimestamp", "MetaTimestamp", "TargetUrl", "ShowLimit", "ValidTo"})
        s.Lps(m);
    s.U8(1).U8(4).U8(1).U8(7).U8(0).U8(0).U8(1).U8(0).U8(0);
    // Only members whose type needs more detail appear here: the enum with its name and library,
    // the byte array and the numbers. The three strings have none. The last number is the library
    // of the struct itself.
    s.Lps("vantor.Config.ContentType").I32(2).U8(2).U8(9).U8(9).U8(8).U8(9).I32(2);
    s.Text(5, "img");
    // An enum is written as a struct in place with the single member value__; its 1 reads back as
    // ContentType::Image.
    s.U8(5).I32(typeId).Lps("vantor.Config.ContentType").I32(1).Lps("value__").U8(0).U8(8).I32(2).I32(1);
    // The bytes are only a reference to object 8, which follows after the whole array, so the
    // reader has to resolve it later.
    s.Text(7, "i.png").U8(9).I32(8).I64(5).I64(6).Text(9, "https://a.invalid").I32(3).I64(0);
    // Slot 1: an empty struct.
    s.U8(1).I32(assetId - 6).I32(assetId).U8(10);
    s.U8(1).I32(typeId - 5).I32(typeId).I32(0);
    s.U8(10).U8(10).I64(0).I64(0).U8(10).I32(0).I64(0);
    // Object 8 with the three bytes 1, 2, 3, answering the reference made in slot 0.
    s.U8(15).I32(8).I32(3).U8(2).U8(1).U8(2).U8(3);  // the deferred bytes
    s.U8(11);
    return s.b;
}

TEST(ContentIndexCodec, ReadsTheIndexOtherWritersMake) {
    std::vector<ContentAsset> assets;
    std::string error;
    ASSERT_EQ(ContentIndexCodec::Decode(ForeignIndex(-4, -6), assets, error), ContentIndexCodec::Result::Ok) << error;
    EXPECT_EQ(assets,
              (std::vector<ContentAsset>{ContentAsset{"img", ContentType::Image, "i.png", std::vector<uint8_t>{1, 2, 3},
                                                      5, 6, "https://a.invalid", 3, 0}}));

    // A reference to a negative id is not something the format allows.
    auto referenced = ForeignIndex(-4, -6);
    // The reference record with id 3 in little-endian order. The search takes the first match,
    // which is the value of _items.
    const uint8_t listRef[] = {9, 3, 0, 0, 0};
    auto at = std::search(referenced.begin(), referenced.end(), std::begin(listRef), std::end(listRef));
    ASSERT_NE(at, referenced.end());
    // An object -4 does exist in the stream, the struct in slot 0, so the error has to come from
    // the sign of the id and not from a missing target.
    at[1] = 0xFC, at[2] = at[3] = at[4] = 0xFF;  // _items -> object -4
    EXPECT_EQ(ContentIndexCodec::Decode(referenced, assets, error), ContentIndexCodec::Result::Malformed);
    EXPECT_NE(error.find("not positive"), std::string::npos) << error;
}

// What the writer may write is what the reader accepts: an asset that would break a
// limit is not stored (and said so), the index stays readable.
TEST_F(ContentCacheTest, ContentOverTheIndexLimitsIsNotStored) {
    // Sizes are derived from the codec's own limits, so the cases stay on the border if the limits
    // change.
    const auto& limits = ContentIndexCodec::Limits();
    struct Case {
        const char* what;
        ContentAsset asset;
        std::string logLine;
    };
    // The first text is one byte too long. The second file is 512 bytes below the input limit by
    // itself, and goes over only with the records around it and the asset already stored.
    const Case cases[] = {
        {"a target address over the text limit",
         ContentAsset{"long_url", ContentType::Video, "v.mp4", std::nullopt, 1, 1,
                      std::string(limits.MaxStringBytes + 1, 'u'), 1, 0},
         "Not storing long_url: a text of "},
        {"a file over the index size",
         ContentAsset{"huge", ContentType::Image, "h.png", std::vector<uint8_t>(limits.MaxInputBytes - 512), 1, 1, "",
                      1, 0},
         "Not storing huge: the index would take "},
    };
    for (const auto& c : cases) {
        // Each case starts without an index, so the count of one below can only come from its own
        // save.
        std::filesystem::remove(LocalContent::FilePath());
        log.Clear();
        {
            LocalContent local;
            // Saved first to show that a refused asset leaves the ones already held untouched.
            local.SaveAsset(ContentAsset{"small", ContentType::Image, "s.png", Bytes("S"), 1, 1, "", 1, 0});
            local.SaveAsset(c.asset);
            EXPECT_TRUE(log.Contains(PREFIX + c.logLine, LogLevel::Error)) << c.what;
            EXPECT_EQ(local.Assets().size(), 1u) << c.what;
        }
        // Read after the scope has ended: destroying LocalContent completes the background write.
        auto stored = ReadIndex(LocalContent::FilePath());
        ASSERT_EQ(stored.size(), 1u) << c.what;
        EXPECT_EQ(stored[0].Id, "small") << c.what;
    }
    // Just under the limits it is stored and read back on the next launch.
    std::filesystem::remove(LocalContent::FilePath());
    {
        LocalContent local;
        // The address is exactly at the text limit, which is therefore still allowed. File and
        // address together come to the input limit less 4096 bytes, and that remainder has to hold
        // the records and the small fields.
        local.SaveAsset(ContentAsset{"edge", ContentType::Image, "e.png",
                                     std::vector<uint8_t>(limits.MaxInputBytes - limits.MaxStringBytes - 4096), 1, 1,
                                     std::string(limits.MaxStringBytes, 'u'), 1, 0});
        EXPECT_EQ(local.Assets().size(), 1u);
    }
    // A second object has only the file to load from, so this checks the reader against the
    // largest index and not the memory of the first.
    LocalContent next;
    ASSERT_EQ(next.Assets().size(), 1u);
    EXPECT_EQ(next.Assets()[0].TargetUrl.size(), limits.MaxStringBytes);
}

TEST_F(ContentCacheTest, DamagedOrForeignIndexGivesAnEmptyCacheThatTheNextSaveReplaces) {
    const auto good = ContentIndexCodec::Encode(
        {ContentAsset{"a", ContentType::Image, "a.png", Bytes("A"), 1, 1, "", 1, 0}});
    engine::nrbf::Writer foreign;
    // A well-formed stream whose root, object 1, is a class of another library. It decodes as a
    // stream but is not an asset list, hence the different log line expected for it below.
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
        // Constructed after the log is cleared, so the load error found below belongs to this
        // case.
        LocalContent local;
        EXPECT_TRUE(local.Assets().empty()) << c.what;
        EXPECT_TRUE(log.Contains(PREFIX + c.logLine, LogLevel::Error)) << c.what;
        local.SaveAsset(ContentAsset{"fresh", ContentType::Image, "f.png", Bytes("F"), 1, 1, "", 1, 0});
        // Needed because local is still alive when the file is read; without waiting, the old
        // bytes could still be there.
        local.Flush();
        auto now = ReadIndex(LocalContent::FilePath());
        // One asset means that the damaged file was replaced as a whole, with nothing of it merged
        // in.
        ASSERT_EQ(now.size(), 1u) << c.what;
        EXPECT_EQ(now[0].Id, "fresh") << c.what;
    }
}

}  // namespace
