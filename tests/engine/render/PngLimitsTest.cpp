// Decompression bombs: a PNG's claimed size is checked against a pixel budget before
// anything is allocated, tighter for downloaded pictures than for the game's own art,
// and a header claiming more rows than its data could inflate to is refused as well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/render/Texture2D.h"
#include "tests/engine/render/ClaimingPng.h"

using engine::render::Texture2D;

namespace {

// A real, flat (so highly compressed) image of w x h.
std::vector<uint8_t> Flat(int w, int h) {
    auto t = Texture2D::Create(w, h);
    t->Fill({40, 120, 200, 255});
    return t->EncodeToPNG();
}

bool DecodesAsArt(const std::vector<uint8_t>& png, std::string& error) {
    const auto file = std::filesystem::temp_directory_path() / ("png-limits-" + std::to_string(::getpid()) + ".png");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const bool ok = Texture2D::LoadPNGFile(file.string(), &error) != nullptr;
    std::filesystem::remove(file);
    return ok;
}

TEST(PngLimits, ClaimedSizesAreCheckedBeforeDecoding) {
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        bool asDownload, asArt;
        const char* why;
    };
    const Case cases[] = {
        {"65 bytes claiming 8192 x 8192", testsupport::ClaimingPng(8192, 8192), false, false, "over the limit"},
        {"a few bytes claiming 2000 x 2000", testsupport::ClaimingPng(2000, 2000), false, false,
         "larger than its data can hold"},
        {"a real 2049 x 2048 picture", Flat(2049, 2048), false, true, "over the limit of 4194304 pixels"},
        {"a real 2048 x 2048 picture", Flat(2048, 2048), true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Texture2D::FromPNG(c.png, &error) != nullptr, c.asDownload) << error;
        if (!c.asDownload) EXPECT_NE(error.find(c.why), std::string::npos) << error;
        auto texture = Texture2D::Create(3, 3);
        EXPECT_EQ(texture->LoadImage(c.png, &error), c.asDownload);
        EXPECT_EQ(texture->Width(), c.asDownload ? int(c.png[19] | c.png[18] << 8) : 3);
        error.clear();
        EXPECT_EQ(DecodesAsArt(c.png, error), c.asArt) << error;
    }
    EXPECT_EQ(testsupport::ClaimingPng(8192, 8192).size(), 65u);
}

}  // namespace
