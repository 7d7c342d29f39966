// The frame loop decodes waiting art only in the time a frame leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/ArtDecodeAhead.h"
#include "engine/render/Texture2D.h"

using engine::app::ArtDecodeAhead;
using engine::render::Texture2D;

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
