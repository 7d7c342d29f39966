// The executable as shipped, played by its bot (scripts/autoplay, against the studio's
// local services server), judged afterwards from what the run left in its data folder:
// the stored progress, the pixels of every level's snapshot, the analytics flags and
// counts in the stores and the events in the attribution outbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/ProtectedPrefs.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Texture2D.h"
#include "engine/render/vector/VectorCanvas.h"
#include "engine/render/vector/VectorPath.h"
#include "game/persistence/PrefsManager.h"
#include "game/platform/attribution/AttributionSdk.h"
#include "game/scene/pictures/PictureTemplates.h"
#include "tests/support/RequiredContent.h"

namespace {

namespace fs = std::filesystem;
using PM = PrefsManager;

class PlayedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* src = std::getenv("STENCIL_SOURCE_DIR");
        const char* bin = std::getenv("STENCIL_BINARY_DIR");
        if (!src || !bin) GTEST_SKIP() << "run through ctest (STENCIL_SOURCE_DIR, STENCIL_BINARY_DIR)";
        source = src;
        build = bin;
        assets = build / "assets";
        if (!fs::exists(assets / "Game/Levels_0/Level_0.json")) SKIP_WITHOUT_CONTENT("no baked content");
        std::string pattern = (fs::temp_directory_path() / "stencil-played-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        data = root / "data";
        fs::create_directories(data);
    }
    void TearDown() override {
        CloseStores();
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    void OpenStores() {
        engine::Application::SetPersistentDataPath(data);
        ASSERT_TRUE(engine::io::ProtectedPrefs::Open(data));
        ASSERT_TRUE(engine::io::StoredPrefs::Open(data));
    }
    // A player who first launched the game on `firstBoot`, has taken today's daily gift
    // and has finished the first `levels` levels (the stores are open).
    static void StoreReturningPlayer(const engine::DateTime& firstBoot, int levels) {
        const engine::DateTime today = engine::Clock::Now().Date();
        PM::FirstBoot::Set_FirstBoot();
        PM::FirstBoot::Set_FirstBootDate(firstBoot.Day(), firstBoot.Month(), firstBoot.Year());
        PM::Stats::Set_LastCollectedDailyRewardDate(today.Day(), today.Month(), today.Year());
        PM::Level::Set_FinishedFirstLevel(true);
        PM::Level::Set_LastFinishedLevelIndex(levels - 1);
        PM::Level::Set_MaxReachedLevelIndex(levels + 1);
    }
    static void CloseStores() {
        engine::io::ProtectedPrefs::Close();
        engine::io::StoredPrefs::Close();
    }
    // The bot plays `levels` levels; the run's summary line. Played at a small phone's
    // screen: what the run is judged by does not depend on the screen's size (the stores,
    // and snapshots made by a camera of their own at a fixed size), and a frame of a small
    // screen costs a fraction of a large one's. The screens at large sizes have tests of
    // their own (the golden images, the peel on phones, e2e_autoplay_default).
    std::string Play(int levels) {
        CloseStores();  // the game has the stores to itself
        const fs::path log = root / "log.txt";
        std::ostringstream cmd;
        cmd << "sh '" << (source / "scripts/autoplay").string() << "' --build '" << build.string() << "' --levels "
            << levels << " --data-dir '" << data.string() << "' --log '" << log.string() << "' --assets '"
            << assets.string() << "' --size 360x640 > '" << (root / "out.txt").string() << "' 2>&1";
        const int status = std::system(cmd.str().c_str());
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        std::string summary;
        const std::regex line("Autoplay summary: [^\n]*");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
            summary = it->str();
        EXPECT_FALSE(summary.empty()) << "no summary line";
        return summary;
    }
    static int Count(const std::string& summary, const std::string& what) {
        std::smatch m;
        if (!std::regex_search(summary, m, std::regex(what + "[= ]([0-9]+)"))) return -1;
        return std::stoi(m[1]);
    }
    std::vector<std::string> Outbox() {
        std::vector<std::string> out;
        std::ifstream in(data / platform::attribution::AttributionSdk::OUTBOX_FILE);
        for (std::string line; std::getline(in, line);) {
            engine::io::Json j;
            if (engine::io::JsonUtility::TryParse(line, j)) out.push_back(j["callback_id"]);
        }
        return out;
    }

    fs::path source, build, assets, root, data;
};

// The share of each stage's inner pixels (clear of its edges and of later stages) that
// the snapshot shows in the stage's colour. The snapshot camera sees the canvas at its own
// scale (a view 24 world units high); where the finished picture sits in the shot is
// searched for within two world units of its middle, one placement for all stages.
std::vector<std::pair<std::string, double>> StageColourMatches(const Game::Scene::Pictures::PictureData& picture,
                                                               const engine::render::Texture2D& shot) {
    constexpr float SNAP_HALF_HEIGHT = 12.0f, CANVAS_WORLD_WIDTH = 10.708f;
    const double pxPerUnit = shot.Height() / (2.0 * SNAP_HALF_HEIGHT);
    const double scale = CANVAS_WORLD_WIDTH * pxPerUnit / picture.CanvasWidth;
    const int w = int(picture.CanvasWidth * scale), h = int(picture.CanvasHeight * scale);
    // Which stage is on top at each pixel of the canvas (-1: the bare canvas).
    std::vector<int> owner(static_cast<size_t>(w) * h, -1);
    for (size_t s = 0; s < picture.Stages.size(); ++s) {
        engine::vector::VectorCanvas canvas(w, h);
        for (const auto& [d, evenOdd] : picture.Stages[s].Paths) {
            engine::vector::VectorPath path;
            std::string error;
            if (!engine::vector::ParsePathData(d, path, error)) continue;
            path.Transform(engine::vector::Affine::Scale(scale, scale));
            canvas.Fill(path, engine::vector::Paint(engine::vector::Rgba8{255, 255, 255, 255}),
                        evenOdd ? engine::vector::FillRule::EvenOdd : engine::vector::FillRule::NonZero);
        }
        const auto px = canvas.Pixels();
        for (int i = 0; i < w * h; ++i)
            if (px.Pixels[static_cast<size_t>(i) * 4 + 3] > 250) owner[static_cast<size_t>(i)] = static_cast<int>(s);
    }
    constexpr int MARGIN = 3;
    std::vector<std::vector<std::pair<int, int>>> inner(picture.Stages.size());
    for (int y = MARGIN; y < h - MARGIN; y += 2)
        for (int x = MARGIN; x < w - MARGIN; x += 2) {
            const int s = owner[static_cast<size_t>(y) * w + x];
            bool clear = s >= 0;
            for (int dy = -MARGIN; dy <= MARGIN && clear; dy += MARGIN)
                for (int dx = -MARGIN; dx <= MARGIN && clear; dx += MARGIN)
                    clear = owner[static_cast<size_t>(y + dy) * w + (x + dx)] == s;
            if (clear) inner[static_cast<size_t>(s)].push_back({x, y});
        }
    auto shares = [&](int ox, int oy) {
        std::vector<double> out;
        for (size_t s = 0; s < inner.size(); ++s) {
            const engine::Color want = picture.Stages[s].Color;
            const size_t step = std::max<size_t>(1, inner[s].size() / 300);
            int n = 0, matching = 0;
            for (size_t i = 0; i < inner[s].size(); i += step, ++n) {
                const auto [x, y] = inner[s][i];
                const engine::Color got = shot.GetPixel(ox + x, shot.Height() - 1 - (oy + y));  // rows run bottom up
                matching += std::fabs(got.r - want.r) < 0.08f && std::fabs(got.g - want.g) < 0.08f &&
                            std::fabs(got.b - want.b) < 0.08f;
            }
            out.push_back(n ? double(matching) / n : 1.0);
        }
        return out;
    };
    const int cx = (shot.Width() - w) / 2, cy = (shot.Height() - h) / 2, reach = int(2 * pxPerUnit);
    std::vector<double> best(inner.size(), 0.0);
    for (int oy = cy - reach; oy <= cy + reach; oy += 2)
        for (int ox = cx - reach; ox <= cx + reach; ox += 2) {
            std::vector<double> got = shares(ox, oy);
            if (*std::min_element(got.begin(), got.end()) > *std::min_element(best.begin(), best.end())) best = got;
        }
    std::vector<std::pair<std::string, double>> out;
    for (size_t s = 0; s < inner.size(); ++s) {
        std::ostringstream name;
        name << "stage " << s << " (" << inner[s].size() << " inner pixels)";
        out.emplace_back(name.str(), inner[s].empty() ? 1.0 : best[s]);
    }
    return out;
}

// One of the first levels played by the bot, after the levels before it (stored as
// finished, as a player coming back to the game has them): its progress is stored and its
// snapshot shows every stage in the stage's colour. The first level is a first launch;
// the second gives the first pattern away. One level a run, so that the three runs go
// side by side; e2e_autoplay_services plays three levels in one run.
class PlayedLevelTest : public PlayedRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlayedLevelTest, LeavesItsProgressAndASnapshotInThePicturesColours) {
    const int index = GetParam();
    if (index > 0) {
        OpenStores();
        StoreReturningPlayer(engine::Clock::Now().Date(), index);
    }
    const std::string summary = Play(1);
    EXPECT_EQ(Count(summary, "levels"), 1);
    OpenStores();
    EXPECT_TRUE(PM::Level::Get_FinishedFirstLevel());
    EXPECT_EQ(PM::Level::Get_LastFinishedLevelIndex(), index);
    EXPECT_EQ(PM::Level::Get_MaxReachedLevelIndex(), index + 2);
    const int order = PM::FirstBoot::Get_LevelOrder();

    engine::Resources::SetRoot(assets);
    engine::Runtime runtime;  // the picture reader's art cache lives in one
    engine::io::Json level;
    std::ifstream levelFile(assets / ("Game/Levels_" + std::to_string(order)) /
                            ("Level_" + std::to_string(index) + ".json"));
    std::string levelText((std::istreambuf_iterator<char>(levelFile)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(engine::io::JsonUtility::TryParse(levelText, level));
    Game::Scene::Pictures::PictureData picture;
    std::string error;
    ASSERT_TRUE(Game::Scene::Pictures::PictureTemplates::LoadPictureData(level["Picture"], picture, error)) << error;

    std::ifstream png(data / ("Level_" + std::to_string(index) + ".png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    auto shot = engine::render::Texture2D::FromPNG(bytes, &error);
    ASSERT_TRUE(shot) << "no snapshot: " << error;
    EXPECT_EQ(shot->Width(), 666);
    EXPECT_EQ(shot->Height(), 866);
    for (const auto& [stage, share] : StageColourMatches(picture, *shot))
        EXPECT_GE(share, 0.9) << stage << " is not in its colour on the snapshot";
    engine::Resources::SetRoot({});
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, PlayedLevelTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A player who started yesterday and finished four levels comes back: the run passes the
// day-1, the fifth-level and the third-rewarded-advert milestones (two adverts were
// watched before; the gift bar is nearly full and the free gift was had, so the success
// screen offers the gift through a rewarded advert), and each goes out exactly once.
TEST_F(PlayedRunTest, MilestonesOfAGameStartedTheDayAfterTheFirstBoot) {
    OpenStores();
    StoreReturningPlayer(engine::Clock::Now().Date().AddDays(-1), 4);
    PM::LevelProgressBar::Set_Fill(95.0f);
    PM::Stats::Set_FreeGiftCount(1);
    PM::Stats::Increment_WatchedRewardedVideoCount();
    PM::Stats::Increment_WatchedRewardedVideoCount();

    const std::string summary = Play(1);
    EXPECT_EQ(Count(summary, "levels"), 1);
    const int completed = Count(summary, "completed");
    ASSERT_GE(completed, 1) << "the bot watched no rewarded advert to its end: " << summary;

    OpenStores();
    EXPECT_EQ(PM::Level::Get_LastFinishedLevelIndex(), 4) << "the fifth level was played";
    EXPECT_TRUE(PM::Stats::Get_FiredRetentionEvent(1));
    EXPECT_FALSE(PM::Stats::Get_FiredRetentionEvent(3));
    EXPECT_TRUE(PM::Stats::Get_FiredLevelAchievedEvent(5));
    EXPECT_FALSE(PM::Stats::Get_FiredLevelAchievedEvent(10));
    EXPECT_EQ(PM::Stats::Get_WatchedRewardedVideoCount(), 2 + completed);
    EXPECT_TRUE(PM::Stats::Get_FiredRewardedEvent(3));
    EXPECT_EQ(PM::Stats::Get_FiredRewardedEvent(5), completed >= 3);

    std::vector<std::string> expected = {"day_1_retained", "level_achieved_5", "watch.rewarded.3times"};
    if (completed >= 3) expected.push_back("watch.rewarded.5times");
    std::vector<std::string> sent = Outbox();
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
}

}  // namespace
