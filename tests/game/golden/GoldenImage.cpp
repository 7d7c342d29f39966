/*
 * Shrinks a rendered frame to a quarter of its size, compares it with a reference PNG and reports
 * the outcome as a verdict with a message. Reduce makes the small opaque picture that Check takes,
 * so both sides of the comparison have the same scale. Check saves the render, loads the
 * reference, compares sizes and then pixels, and in updating mode turns each kind of mismatch into
 * a rewritten reference and a pass.
 */
#include "GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace golden_test {

namespace fs = std::filesystem;
using engine::render::Color32;
using engine::render::Texture2D;

namespace {
void Write(const Texture2D& t, const fs::path& file) {
    fs::create_directories(file.parent_path());
    auto png = t.EncodeToPNG();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}
}  // namespace

bool GoldenImage::Updating() {
    const char* v = std::getenv("STENCIL_UPDATE_GOLDENS");
    // Unset, empty and "0" all mean no; any other value, even "no", turns updating on.
    return v && *v && std::string(v) != "0";
}

std::shared_ptr<Texture2D> GoldenImage::Reduce(const engine::render::RenderTexture& frame) {
    const int w = frame.Width() / SCALE, h = frame.Height() / SCALE;
    auto out = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < SCALE; ++j)
                for (int i = 0; i < SCALE; ++i) {
                    Color32 c = frame.GetPixel32(x * SCALE + i, y * SCALE + j);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                }
            // Adding half of n rounds to nearest: a sum of 1000 over 16 pixels gives 1008 / 16 =
            // 63, where plain division gives 62. The largest sum, 4080, still gives 255, so the
            // cast can't wrap.
            const int n = SCALE * SCALE;
            out->SetPixel32(x, y,
                            Color32{uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n),
                                    uint8_t((sum[2] + n / 2) / n), 255});
        }
    out->Apply();
    return out;
}

Verdict GoldenImage::Check(const Texture2D& reduced, const fs::path& file, const fs::path& lookDir) {
    // Written before any comparison, so the render is there to look at even when the reference is
    // missing or the check passes.
    Write(reduced, lookDir / file.filename());
    // Updating rewrites only references the render no longer matches, so a run after a
    // change leaves the others' bytes (and their history) alone.
    auto update = [&](const std::string& why) {
        Write(reduced, file);
        return Verdict{true, "written " + file.string() + " (" + why + ")"};
    };
    std::string error;
    auto ref = Texture2D::LoadPNGFile(file.string(), &error);
    if (!ref) {
        if (Updating()) return update("new");
        return {false, "no reference " + file.string() + " (" + error + "); STENCIL_UPDATE_GOLDENS=1 writes it"};
    }
    // Must come before the pixel loop, which reads the reference at the render's coordinates.
    if (ref->Width() != reduced.Width() || ref->Height() != reduced.Height()) {
        if (Updating()) return update("new size");
        return {false, "reference " + file.string() + " has another size"};
    }
    auto diff = Texture2D::Create(reduced.Width(), reduced.Height());
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < reduced.Height(); ++y)
        for (int x = 0; x < reduced.Width(); ++x) {
            Color32 a = reduced.GetPixel32(x, y), b = ref->GetPixel32(x, y);
            // The worst channel decides and alpha is ignored: 100 against 113 in green alone gives
            // 13, one over the tolerance.
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            bool off = d > CHANNEL_TOLERANCE;
            differing += off;
            // Dividing the channel sum by 12 gives a quarter of the mean, at most 63, so matching
            // areas stay dim behind the marked pixels.
            uint8_t grey = uint8_t((a.r + a.g + a.b) / 12);
            diff->SetPixel32(x, y, off ? Color32{255, 0, 80, 255} : Color32{grey, grey, grey, 255});
        }
    diff->Apply();
    const double share = double(differing) / (double(reduced.Width()) * reduced.Height());
    std::ostringstream msg;
    msg << file.filename().string() << ": " << differing << " pixels (" << share * 100 << " %) off by more than "
        << CHANNEL_TOLERANCE << ", worst " << worst;
    // At 270x480 there are 129600 pixels, so 129 differing ones pass and 130 fail.
    if (share > SHARE_TOLERANCE) {
        if (Updating()) return update(msg.str());
        Write(*diff, lookDir / ("diff_" + file.filename().string()));
        msg << "; rendered and difference images in " << lookDir.string();
        return {false, msg.str()};
    }
    return {true, msg.str()};
}

}  // namespace golden_test
