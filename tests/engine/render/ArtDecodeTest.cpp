// Art files decode when first needed: until then a texture knows its size and format from
// the header; every reader of its pixels must see exactly what an eager decode gives.
#include <gtest/gtest.h>
#include <pixman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using namespace engine::render;

namespace {

// Colour, partial alpha and clear pixels: premultiplication and the alpha-only test both matter.
std::vector<uint8_t> ArtPng(int w, int h) {
    auto t = Texture2D::Create(w, h);
    // Alpha is x * 37 + y, cut to a byte: in a 7 x 5 image it runs from 0 at the corner to 226,
    // and in wider ones it wraps, so x = 7, y = 0 gives 259 - 256 = 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel32(x, y, {uint8_t(x * 20), 90, uint8_t(y * 30), uint8_t(x * 37 + y)});
    return t->EncodeToPNG();
}

// Holds a PNG on disk for as long as the object lives. Tests declare it before the textures they
// load from it, so it is removed after they are gone.
struct ArtFile {
    std::filesystem::path path;
    // Two files alive at once need different names, since the process id is the same for both.
    explicit ArtFile(const std::vector<uint8_t>& bytes, const std::string& name = "art") {
        path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".png");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test loads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~ArtFile() { std::filesystem::remove(path); }
};

// Copies the image's raw 32-bit words, taking the rows to lie end to end without padding. It is
// itself a reader: Image() finishes a waiting decode, so pending checks must come before it.
std::vector<uint32_t> Published(const Texture2D& t) {
    const uint32_t* p = pixman_image_get_data(t.Image());
    return {p, p + size_t(t.Width()) * t.Height()};
}

// The queue of waiting decodes is shared by the whole process, so tests that count it or spend a
// pixel budget on it empty it first.
void DrainPending() {
    while (Texture2D::DecodeNextPending()) {
    }
}

}  // namespace

TEST(ArtDecodeTest, EveryReaderGetsThePixelsAnEagerDecodeGives) {
    const std::vector<uint8_t> bytes = ArtPng(7, 5);
    const ArtFile file(bytes);
    const auto eager = Texture2D::FromPNG(bytes);
    ASSERT_TRUE(eager);
    struct Case {
        const char* reader;
        std::function<void(const Texture2D&)> read;
    };
    // The first reader drops its result because only its triggering of the decode matters there;
    // the pixels are compared in the loop below. The others also compare their own answer with the
    // eager texture's.
    const Case cases[] = {
        {"Image", [](const Texture2D& t) { (void)t.Image(); }},
        {"IsAlphaOnly", [&](const Texture2D& t) { EXPECT_EQ(t.IsAlphaOnly(), eager->IsAlphaOnly()); }},
        {"Cover", [&](const Texture2D& t) { EXPECT_EQ(t.Cover(), eager->Cover()); }},
        {"OpaqueRect", [&](const Texture2D& t) { EXPECT_EQ(t.OpaqueRect(), eager->OpaqueRect()); }},
        {"OpaqueCover", [&](const Texture2D& t) { EXPECT_EQ(t.OpaqueCover(), eager->OpaqueCover()); }},
        {"UniformRect", [&](const Texture2D& t) { EXPECT_EQ(t.UniformRect(), eager->UniformRect()); }},
        {"RowsUniform", [&](const Texture2D& t) { EXPECT_EQ(t.RowsUniform(), eager->RowsUniform()); }},
        {"GetPixel32", [&](const Texture2D& t) { EXPECT_EQ(t.GetPixel32(3, 2), eager->GetPixel32(3, 2)); }},
        {"GetPublishedAlpha",
         [&](const Texture2D& t) { EXPECT_EQ(t.GetPublishedAlpha(3, 2), eager->GetPublishedAlpha(3, 2)); }},
        {"PublishedPixels",
         [&](const Texture2D& t) {
             const auto p = t.PublishedPixels();
             EXPECT_EQ(std::vector<uint32_t>(p.begin(), p.end()), Published(*eager));
         }},
        {"GetPixels32", [&](const Texture2D& t) { EXPECT_EQ(t.GetPixels32(), eager->GetPixels32()); }},
        {"EncodeToPNG", [&](const Texture2D& t) { EXPECT_EQ(t.EncodeToPNG(), eager->EncodeToPNG()); }},
        {"CopyOf", [&](const Texture2D& t) { EXPECT_EQ(Published(*Texture2D::CopyOf(t)), Published(*eager)); }},
        {"Downscaled",
         [&](const Texture2D& t) {
             EXPECT_EQ(Published(*Texture2D::Downscaled(t, 3, 2)), Published(*Texture2D::Downscaled(*eager, 3, 2)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        std::string error;
        // Each reader needs a newly loaded texture, because the first read ends the pending state.
        const auto art = Texture2D::LoadPNGFile(file.path.string(), &error);
        ASSERT_TRUE(art) << error;
        EXPECT_TRUE(art->IsDecodePending());
        EXPECT_EQ(art->Width(), 7);
        EXPECT_EQ(art->Height(), 5);
        EXPECT_EQ(art->Format(), TextureFormat::RGBA8);
        EXPECT_FALSE(art->IsReadable());
        const uint64_t version = art->Version();
        c.read(*art);
        EXPECT_FALSE(art->IsDecodePending());
        // The pixels arriving are no change: caches keyed on the version stay valid.
        EXPECT_EQ(art->Version(), version);
        // This stays last: Published would decode the image itself and hide a reader that had
        // failed to.
        EXPECT_EQ(Published(*art), Published(*eager));
    }
}

// Ahead of use a big image is decoded a few rows a call, libpng's reader kept in between.
TEST(ArtDecodeTest, ArtDecodedAFewRowsAtATimeEndsAsAnEagerDecode) {
    DrainPending();
    const std::vector<uint8_t> bytes = ArtPng(40, 30);
    const ArtFile file(bytes, "art-rows");
    const auto art = Texture2D::LoadPNGFile(file.path.string());
    ASSERT_TRUE(art);
    int calls = 0;
    // 100 pixels are two whole rows of 40.
    for (long done; (done = Texture2D::DecodePendingPixels(100)) > 0; ++calls) {
        EXPECT_EQ(done, 80);
        // 30 rows at two a call take 15 calls, numbered 0 to 14, so the image is still pending
        // after call 13 and done after call 14.
        EXPECT_EQ(art->IsDecodePending(), calls < 14) << "call " << calls;
        // Ends the test if the decoder keeps reporting progress past the last row.
        ASSERT_LT(calls, 15);
    }
    EXPECT_EQ(calls, 15);
    EXPECT_EQ(Published(*art), Published(*Texture2D::FromPNG(bytes)));
    // And one that a reader needs half-way gets the rest at once.
    const auto again = Texture2D::LoadPNGFile(file.path.string());
    // 400 pixels are ten rows of 40, which leaves 20 of the 30 rows, or 800 pixels, waiting.
    EXPECT_EQ(Texture2D::DecodePendingPixels(400), 400);
    EXPECT_EQ(Texture2D::NextPendingPixels(), 40 * 20);
    EXPECT_EQ(Published(*again), Published(*art));
    // The reader that finished the image must also have taken it off the queue.
    EXPECT_EQ(Texture2D::PendingDecodes(), 0u);
}

TEST(ArtDecodeTest, BadPixelDataBehindAGoodHeaderDrawsTransparentAndSaysSo) {
    std::vector<uint8_t> bytes = ArtPng(40, 30);
    // The header and the start of the image data stay; the rest of the data is lost.
    bytes.resize(bytes.size() / 2);
    const ArtFile file(bytes, "art-cut");
    // The same damage is met both ways: by a reader that needs the whole image, and by a decode
    // ahead that has already been through some calls.
    for (const bool inSteps : {false, true}) {
        SCOPED_TRACE(inSteps ? "decoded ahead in steps" : "decoded on first use");
        DrainPending();
        std::vector<std::string> errors;
        const int sink = Log::AddSink([&](const LogLine& line) {
            if (line.level == LogLevel::Error) errors.push_back(line.message);
        });
        const auto art = Texture2D::LoadPNGFile(file.path.string());
        ASSERT_TRUE(art);
        // Loading looks no further than the intact header, so nothing is reported yet.
        EXPECT_TRUE(errors.empty());
        // 200 pixels are five rows a call; the loop stops when a call returns 0.
        if (inSteps)
            while (Texture2D::DecodePendingPixels(200) > 0) {
            }
        // In the first round this read is what starts the decode, so the sink must still be
        // attached here.
        const std::vector<uint32_t> pixels = Published(*art);
        Log::RemoveSink(sink);
        // Exactly one: after a failure in steps, the later read must not report it again.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.path.string()), std::string::npos) << errors[0];
        // Rows that came before the cut are not kept either: all 1200 pixels are zero.
        EXPECT_EQ(pixels, std::vector<uint32_t>(40 * 30, 0u));
        EXPECT_TRUE(art->Cover().empty());
    }
}

TEST(ArtDecodeTest, WaitingArtIsDecodedOldestFirstAndForgottenWhenReleasedOrReplaced) {
    DrainPending();
    // The sizes differ so that the pixel count of the next image, 12 or 72, tells which one heads
    // the queue.
    const ArtFile small(ArtPng(4, 3), "art-small"), large(ArtPng(9, 8), "art-large");
    auto first = Texture2D::LoadPNGFile(small.path.string());
    auto released = Texture2D::LoadPNGFile(large.path.string());
    auto replaced = Texture2D::LoadPNGFile(large.path.string());
    auto last = Texture2D::LoadPNGFile(large.path.string());
    ASSERT_TRUE(first && released && replaced && last);
    EXPECT_EQ(Texture2D::PendingDecodes(), 4u);
    released.reset();
    // New contents make the waiting file pointless: the entry goes without a decode, and the 2 x 2
    // texture reads as clear.
    replaced->Reinitialize(2, 2);
    EXPECT_FALSE(replaced->IsDecodePending());
    EXPECT_EQ(replaced->GetPixel32(1, 1), Color32{});
    // Of the four loaded, only first and last still wait.
    EXPECT_EQ(Texture2D::PendingDecodes(), 2u);

    EXPECT_EQ(Texture2D::NextPendingPixels(), 4 * 3);
    EXPECT_TRUE(Texture2D::DecodeNextPending());
    EXPECT_FALSE(first->IsDecodePending());
    EXPECT_TRUE(last->IsDecodePending());
    // With the two in the middle gone, last is next, at 72 pixels.
    EXPECT_EQ(Texture2D::NextPendingPixels(), 9 * 8);
    EXPECT_TRUE(Texture2D::DecodeNextPending());
    EXPECT_FALSE(last->IsDecodePending());
    // An empty queue is no error: there is nothing to decode and the next size is 0, which is what
    // ends the loop in DrainPending.
    EXPECT_FALSE(Texture2D::DecodeNextPending());
    EXPECT_EQ(Texture2D::NextPendingPixels(), 0);
}
