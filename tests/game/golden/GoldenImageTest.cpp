// The comparison's tolerance: compositing noise passes; a moved button, a missing panel
// and a blank frame fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GoldenImage.h"

namespace golden_test {
namespace {

namespace fs = std::filesystem;
using engine::render::Color32;
using engine::render::Texture2D;

// A quarter-size screen: paper, a panel and a button.
std::shared_ptr<Texture2D> Screen(int buttonDx = 0, bool panel = true) {
    // 270x480 is what a 1080x1920 screen reduces to. The button ends above row 102 and the panel
    // starts at row 150, so moving or dropping one leaves the other untouched.
    auto t = Texture2D::Create(270, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 270; ++x) {
            Color32 c{253, 233, 200, 255};
            if (panel && x >= 30 && x < 240 && y >= 150 && y < 400) c = {255, 253, 248, 255};
            if (x >= 70 + buttonDx && x < 200 + buttonDx && y >= 60 && y < 102) c = {108, 194, 74, 255};
            t->SetPixel32(x, y, c);
        }
    t->Apply();
    return t;
}

TEST(GoldenImage, NoisePassesAndRealChangesFail) {
    // In updating mode Check would rewrite the reference and pass, so the cases that must fail
    // could not.
    if (GoldenImage::Updating()) GTEST_SKIP() << "writing references";
    std::string pattern = (fs::temp_directory_path() / "golden-image-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so dir may be built only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    auto ref = Screen();
    auto png = ref->EncodeToPNG();
    std::ofstream(dir / "ref.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    struct Case {
        const char* what;
        std::function<std::shared_ptr<Texture2D>()> render;
        bool ok;
    };
    // The button case sits just over the limit: a shift of 2 changes two columns at each end over
    // 42 rows, 168 pixels against the 129.6 allowed. A shift of 1 would change 84 and pass.
    const Case cases[] = {
        {"the same screen", [] { return Screen(); }, true},
        {"3/255 off on a tenth of the pixels",
         [] {
             auto t = Screen();
             for (int y = 0; y < 480; ++y)
                 for (int x = (y % 10); x < 270; x += 10) {
                     Color32 c = t->GetPixel32(x, y);
                     // Dark channels go up instead of down, so the byte never wraps to a large
                     // difference.
                     t->SetPixel32(
                         x, y, {uint8_t(c.r > 3 ? c.r - 3 : c.r + 3), c.g, uint8_t(c.b > 3 ? c.b - 3 : c.b + 3), 255});
                 }
             t->Apply();
             return t;
         },
         true},
        {"the button moved by 2 pixels (8 on the screen)", [] { return Screen(2); }, false},
        {"the panel missing", [] { return Screen(0, false); }, false},
        {"a blank frame",
         [] {
             auto t = Texture2D::Create(270, 480);
             for (int y = 0; y < 480; ++y)
                 for (int x = 0; x < 270; ++x) t->SetPixel32(x, y, {0, 0, 0, 255});
             t->Apply();
             return t;
         },
         false},
    };
    for (const Case& c : cases) {
        Verdict v = GoldenImage::Check(*c.render(), dir / "ref.png", dir / "look");
        EXPECT_EQ(v.Ok, c.ok) << c.what << ": " << v.Message;
    }
    // With an error code, a failed clean-up doesn't throw and can't fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace golden_test
