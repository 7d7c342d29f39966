// Cross-promotion: eligibility, show counters and version stamps kept in the stored
// preferences across runs, the still image, and clicks.
#include "tests/game/sdk/SdkFixture.h"

#include "engine/core/Clock.h"
#include "engine/render/Texture2D.h"
#include "game/sdk/crosspromo/CrossPromoManager.h"

using namespace vantor;
using namespace vantor::CrossPromo;
using engine::io::StoredPrefs;
using vantor::Config::ContentType;
using vantor::Content::ContentAsset;

namespace {

// Hands hand-made assets to a new manager as one simulated run, then checks which promotion it
// offers and what it leaves in the preferences. Runs are linked through StoredPrefs alone: the
// base fixture opens it in a new folder for each test, so what one Feed or GetPromoData writes is
// what the next manager reads. Feeding restores or keeps a counter, while asking for the promotion
// takes one show off it. The tests read counters and stamps straight from the preferences, not
// through the manager.
ContentAsset Video(std::string id, int32_t limit, int64_t file = 1, int64_t meta = 1, int64_t validTo = 0,
                   std::string target = "https://t.invalid/app1") {
    return ContentAsset{std::move(id), ContentType::Video, "v.mp4", std::nullopt, file,
                        meta,          std::move(target),  limit,   validTo};
}

class CrossPromoTest : public sdktest::SdkTest {
protected:
    // One run: a fresh manager fed with the assets.
    std::unique_ptr<CrossPromoManager> Feed(const std::vector<ContentAsset>& assets) {
        // The handler has to be added before the assets go in, because the event is raised inside
        // FeedWithAssets. One raise is expected even when no asset is eligible.
        auto m = std::make_unique<CrossPromoManager>();
        int raised = 0;
        m->OnInitialized.Add([&] { ++raised; });
        m->FeedWithAssets(assets);
        EXPECT_EQ(raised, 1);
        return m;
    }
    // The default of -99 keeps a key that was not written from passing as a counter of 0.
    static int Counter(const std::string& id) { return StoredPrefs::GetInt("ShowCounter_" + id, -99); }
};

TEST_F(CrossPromoTest, CountersRunDownAcrossRunsAndANewVersionRestoresThem) {
    auto png = engine::render::Texture2D::Create(4, 3)->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    // A real 4 by 3 PNG, so the decoded still can be recognised by its width.
    ContentAsset still{"crosspromostatic_app1", ContentType::Image, "s.png", png, 1, 1, "", 0, 0};
    std::vector<ContentAsset> assets = {Video("crosspromo_app1", 3), still};

    // With a limit of 3 the three runs leave 2, 1 and 0, and the fourth finds nothing to show.
    for (int run = 0; run < 3; ++run) {
        auto m = Feed(assets);
        ASSERT_TRUE(m->Ready()) << "run " << run;
        auto promo = m->GetPromoData();
        ASSERT_NE(promo, nullptr);
        EXPECT_EQ(promo->PrefId(), "crosspromo_app1");
        ASSERT_NE(promo->StaticFrame, nullptr);
        EXPECT_EQ(promo->StaticFrame->Width(), 4);
        EXPECT_EQ(Counter("crosspromo_app1"), 2 - run);
    }
    EXPECT_FALSE(Feed(assets)->Ready()) << "no shows left";
    EXPECT_EQ(StoredPrefs::GetString("FileTimestamp_crosspromo_app1"), "1");

    // The limit stays 3 and the file stamp goes from 1 to 2, so the stamp alone brings the counter
    // back. It reads 3 and not 2 afterwards because GetPromoData is not called here.
    assets[0] = Video("crosspromo_app1", 3, /*file=*/2);
    auto m = Feed(assets);
    EXPECT_TRUE(m->Ready());
    EXPECT_EQ(Counter("crosspromo_app1"), 3);
    EXPECT_EQ(StoredPrefs::GetString("FileTimestamp_crosspromo_app1"), "2");
}

TEST_F(CrossPromoTest, WhichAssetsTakePart) {
    // End times are in Unix seconds while the clock gives milliseconds.
    const int64_t now = engine::Clock::UnixMilliseconds() / 1000;
    struct Case {
        const char* what;
        ContentAsset asset;
        bool eligible;
    };
    // Each refused row breaks a single condition: not ended, a limit above 0, the id prefix, or
    // the video type. An end time of 0 means no end.
    const Case cases[] = {
        {"valid without end", Video("crosspromo_a", 1, 1, 1, 0), true},
        {"valid until later", Video("crosspromo_b", 1, 1, 1, now + 3600), true},
        {"ended a second ago", Video("crosspromo_c", 1, 1, 1, now - 1), false},
        {"no shows configured", Video("crosspromo_d", 0), false},
        {"video without the prefix", Video("promo_e", 5), false},
        {"image with the prefix",
         ContentAsset{"crosspromo_f", ContentType::Image, "f.png", std::vector<uint8_t>{1}, 1, 1, "t", 5, 0}, false},
        {"animated image with the prefix",
         ContentAsset{"crosspromo_g", ContentType::Gif, "g.gif", std::vector<uint8_t>{1}, 1, 1, "t", 5, 0}, false},
    };
    // The rows share one set of preferences, so each has its own id and no counter carries over.
    for (const auto& c : cases) EXPECT_EQ(Feed({c.asset})->Ready(), c.eligible) << c.what;
}

TEST_F(CrossPromoTest, StampsNeverStoredOrNotNumbersResetTheCounter) {
    Feed({Video("crosspromo_z", 4, 0, 0)});
    EXPECT_EQ(Counter("crosspromo_z"), 4);
    // Lowering the counter to 1 makes the reset visible; otherwise 4 would be read whether or not
    // it happened.
    StoredPrefs::SetInt("ShowCounter_crosspromo_z", 1);
    Feed({Video("crosspromo_z", 4, 0, 0)});
    EXPECT_EQ(Counter("crosspromo_z"), 4) << "stamps of 0 count as never stored";

    Feed({Video("crosspromo_y", 4, 7, 7)});
    StoredPrefs::SetInt("ShowCounter_crosspromo_y", 1);
    // The file stamp still matches at 7, so one unreadable stamp is enough to reset the counter.
    StoredPrefs::SetString("MetaTimestamp_crosspromo_y", "seven");
    Feed({Video("crosspromo_y", 4, 7, 7)});
    EXPECT_EQ(Counter("crosspromo_y"), 4);
}

TEST_F(CrossPromoTest, AClickEndsEveryPromotionOfTheSameTarget) {
    std::vector<ContentAsset> assets = {
        Video("crosspromo_one", 5, 1, 1, 0, "https://same.invalid"),
        Video("crosspromo_two", 5, 1, 1, 0, "https://same.invalid"),
        Video("crosspromo_other", 5, 1, 1, 0, "https://other.invalid"),
        ContentAsset{"crosspromostatic_one", ContentType::Image, "x", std::vector<uint8_t>{1, 2}, 1, 1, "", 0, 0},
        ContentAsset{"crosspromostatic_two", ContentType::Image, "x", std::vector<uint8_t>{1, 2}, 1, 1, "", 0, 0}};
    auto m = Feed(assets);
    auto promo = m->GetPromoData();
    ASSERT_NE(promo, nullptr);
    // Any of the three videos may be picked, so the still is checked only when the pick is one
    // that has an image.
    if (promo->VideoAsset.TargetUrl == "https://same.invalid") {
        EXPECT_EQ(promo->StaticFrame, nullptr) << "bytes that do not decode";
    }
    // The clicked data is built from the first asset, which makes the result independent of the
    // promotion picked above.
    m->CrossPromoAdClicked(std::make_shared<CrossPromoData>(assets[0]));
    EXPECT_EQ(Counter("crosspromo_one"), 0);
    EXPECT_EQ(Counter("crosspromo_two"), 0);
    // 5, or 4 if GetPromoData above happened to pick this one.
    EXPECT_GE(Counter("crosspromo_other"), 4);
    EXPECT_TRUE(m->Ready()) << "the current promotion stays for the run";
    // Three more runs take at most three of the four or five shows left, so this promotion stays
    // available throughout.
    for (int i = 0; i < 3; ++i) {
        auto next = Feed(assets)->GetPromoData();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->PrefId(), "crosspromo_other");
    }
    m->CrossPromoAdClicked(nullptr);
    EXPECT_TRUE(log.Contains("<color=white>vantor</color>: Cross Promo Data in CrossPromoAdClicked function is null",
                             engine::LogLevel::Error));
}

}  // namespace
