// Decompression bombs: a PNG's claimed size is checked against a pixel budget before
// anything is allocated, tighter for downloaded pictures than for the game's own art,
// and a header claiming more rows than its data could inflate to is refused as well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/render/Texture2D.h"

using engine::render::Texture2D;

namespace {

uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = uint32_t(data.size());
    for (int s : {24, 16, 8, 0}) png.push_back(uint8_t(n >> s));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    const uint32_t crc = Crc(body.data(), body.size());
    for (int s : {24, 16, 8, 0}) png.push_back(uint8_t(crc >> s));
}

// The smallest PNG that claims a w x h RGBA image: its only data is an empty zlib stream.
std::vector<uint8_t> Claiming(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int s : {24, 16, 8, 0}) ihdr.push_back(uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    Chunk(png, "IEND", {});
    return png;
}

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
        {"65 bytes claiming 8192 x 8192", Claiming(8192, 8192), false, false, "over the limit"},
        {"a few bytes claiming 2000 x 2000", Claiming(2000, 2000), false, false, "larger than its data can hold"},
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
    EXPECT_EQ(Claiming(8192, 8192).size(), 65u);
}

}  // namespace
