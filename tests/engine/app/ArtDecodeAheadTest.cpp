// Waiting art is decoded ahead: on a thread of its own where there are threads, else by
// the frame loop only in the time a frame leaves.
#include <gtest/gtest.h>
#include <pixman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/ArtDecodeAhead.h"
#include "engine/render/Texture2D.h"

using engine::app::ArtDecodeAhead;
using engine::render::Texture2D;

namespace {

std::vector<uint32_t> Published(const Texture2D& t) {
    const uint32_t* p = pixman_image_get_data(t.Image());
    return {p, p + size_t(t.Width()) * t.Height()};
}

}  // namespace

TEST(ArtDecodeAheadTest, DecodesWhatFitsInTheFrameAndNothingOnceItIsSpent) {
    while (Texture2D::DecodeNextPending()) {
    }
    const auto file = std::filesystem::temp_directory_path() / ("ahead-" + std::to_string(::getpid()) + ".png");
    {
        auto t = Texture2D::Create(64, 64);
        t->Fill({10, 200, 30, 255});
        const auto png = t->EncodeToPNG();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    std::vector<std::shared_ptr<Texture2D>> art;
    for (int i = 0; i < 3; ++i) art.push_back(Texture2D::LoadPNGFile(file.string()));
    std::filesystem::remove(file);
    ArtDecodeAhead ahead;
    const auto now = ArtDecodeAhead::Clock::now();
    // A frame that has used its time (or has none) decodes nothing.
    EXPECT_EQ(ahead.Run(now - std::chrono::milliseconds(20), 12.5), 0);
    EXPECT_EQ(ahead.Run(now, 0.0), 0);
    EXPECT_EQ(Texture2D::PendingDecodes(), 3u);
    // A frame with time to spare decodes everything waiting.
    EXPECT_EQ(ahead.Run(ArtDecodeAhead::Clock::now(), 10000.0), 3);
    EXPECT_EQ(ahead.Decoded(), 3);
    for (const auto& t : art) EXPECT_FALSE(t->IsDecodePending());
    EXPECT_EQ(ahead.Run(ArtDecodeAhead::Clock::now(), 10000.0), 0);
}

// Natively the frame loop spends nothing on decoding: its own thread reads the rows and
// the frame only hands them over. A texture read on the frame's thread while its rows are
// being read, or released then, still comes out whole (or goes) without a fault.
TEST(ArtDecodeAheadTest, OnItsOwnThreadArtIsDecodedOutsideTheFramesTimeAndReadersSeeItWhole) {
    if (!ArtDecodeAhead::ThreadsAvailable()) GTEST_SKIP() << "one thread here";
    while (Texture2D::DecodeNextPending()) {
    }
    // Big enough for many bands; colour, partial alpha and clear pixels.
    const int w = 300, h = 700;
    auto source = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source->SetPixel32(x, y, {uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t(x ^ y), uint8_t(x * 37 + y * 11)});
    const auto png = source->EncodeToPNG();
    const auto eager = Texture2D::FromPNG(png);
    ASSERT_TRUE(eager);
    const auto file = std::filesystem::temp_directory_path() / ("ahead-thread-" + std::to_string(::getpid()) + ".png");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::vector<std::shared_ptr<Texture2D>> art;
    for (int i = 0; i < 6; ++i) art.push_back(Texture2D::LoadPNGFile(file.string()));
    std::filesystem::remove(file);

    ArtDecodeAhead ahead(true);
    // The first frame shown starts the thread; a texture read at once is most likely
    // being read by it.
    ahead.Run(ArtDecodeAhead::Clock::now() - std::chrono::seconds(1), 0.0);
    EXPECT_EQ(Published(*art[0]), Published(*eager));
    art[1].reset();
    // Frames with no time to spare: only the hand-over runs in them.
    const auto deadline = ArtDecodeAhead::Clock::now() + std::chrono::seconds(10);
    while (Texture2D::PendingDecodes() > 0 && ArtDecodeAhead::Clock::now() < deadline) {
        ahead.Run(ArtDecodeAhead::Clock::now() - std::chrono::seconds(1), 0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Texture2D::PendingDecodes(), 0u) << "the frames gave no time: another thread decoded it";
    EXPECT_EQ(ahead.Decoded(), 4);
    for (size_t i = 2; i < art.size(); ++i) {
        EXPECT_FALSE(art[i]->IsDecodePending());
        EXPECT_EQ(Published(*art[i]), Published(*eager)) << i;
        EXPECT_EQ(art[i]->IsAlphaOnly(), eager->IsAlphaOnly());
    }
}
