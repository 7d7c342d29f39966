/*
 * Draws the pattern art of the colour families and bakes it to PNG files with a JSON index per
 * family. Worker threads draw and encode into memory, one slot per family, and the calling thread
 * writes the slots to the OutputFolder after joining them. DrawPattern is the shared painter for
 * the full-size picture, the thumbnail and the body of the can; its shapes scale with the repeat
 * size, and it uses no random source, which keeps bakes comparable.
 */
#include "tools/bake/ExtraColors.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <mutex>
#include <numbers>
#include <thread>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tools/bake/Validate.h"

namespace bake {

using namespace engine::vector;

// Keeps the order of the JSON array, which later becomes the order of writing. An unreadable file,
// malformed JSON or a missing key throws, so no partial list is returned.
std::vector<FamilyColors> LoadFamilyColors(const std::filesystem::path& content) {
    std::string text;
    if (!ReadText(content / "colors.json", text)) throw std::runtime_error("content/colors.json: cannot read");
    auto j = nlohmann::json::parse(text);
    std::vector<FamilyColors> out;
    for (const auto& f : j.at("families"))
        out.push_back({f.at("name").get<std::string>(), Hex(f.at("base").get<std::string>().c_str()),
                       Hex(f.at("light").get<std::string>().c_str()), Hex(f.at("dark").get<std::string>().c_str()),
                       Hex(f.at("accent").get<std::string>().c_str())});
    return out;
}

namespace {

// Alternates between the outer and inner radius in half-point steps: five points give ten vertices
// 36 degrees apart. The default rotation puts the first tip at the top, since y grows downwards.
VectorPath Star(double cx, double cy, double outer, double inner, int points, double rotation = -90) {
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = (rotation + i * 180.0 / points) * std::numbers::pi / 180;
        double r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return PolygonPath(pts, true);
}

// Four-pointed sparkle with curved sides.
VectorPath Sparkle(double cx, double cy, double r) {
    VectorPath p;
    // Both control points of a side share one spot near the centre, which pulls the side inwards;
    // for r = 10 it lies 1.8 away on each axis.
    double k = 0.18 * r;
    p.MoveTo({cx, cy - r});
    p.CubicTo({cx + k, cy - k}, {cx + k, cy - k}, {cx + r, cy});
    p.CubicTo({cx + k, cy + k}, {cx + k, cy + k}, {cx, cy + r});
    p.CubicTo({cx - k, cy + k}, {cx - k, cy + k}, {cx - r, cy});
    p.CubicTo({cx - k, cy - k}, {cx - k, cy - k}, {cx, cy - r});
    p.Close();
    return p;
}

}  // namespace

// An index outside 0..2 gets the precious motif. The motifs overrun the rectangle so that cut-off
// shapes fill its border, and the clip trims them. Save and Restore must stay paired, because
// callers go on drawing with their own clip and transform.
void DrawPattern(VectorCanvas& c, const FamilyColors& f, int index, double w, double h, double u) {
    c.Save();
    c.Clip(RectPath(0, 0, w, h));
    c.Fill(RectPath(0, 0, w, h), f.Base);
    switch (index) {
        case 0: {  // diagonal candy stripes with a thin light edge
            double period = u;
            // Stripes lean right by h on their way down, so the first starts at -h to reach the
            // bottom left corner. With u = 160 a repeat is 72 of light, 12.8 of edge and 75.2 of
            // base.
            for (double x = -h; x < w + h; x += period) {
                c.Fill(PolygonPath({{x, 0}, {x + period * 0.45, 0}, {x + period * 0.45 + h, h}, {x + h, h}}, true),
                       f.Light);
                c.Fill(PolygonPath({{x + period * 0.45, 0},
                                    {x + period * 0.53, 0},
                                    {x + period * 0.53 + h, h},
                                    {x + period * 0.45 + h, h}},
                                   true),
                       Lighten(f.Light, 0.45));
            }
            break;
        }
        case 1: {  // offset polka dots with a soft shadow
            double step = u * 0.8;
            int row = 0;
            // The factor 0.866 is half the square root of 3, so a dot is equally far from its
            // neighbours in its own row and the next. For u = 160 the step is 128, rows are about
            // 110.9 apart and odd rows shift by 64.
            for (double y = 0; y < h + step; y += step * 0.866, ++row) {
                double off = (row % 2) ? step / 2 : 0;
                for (double x = off; x < w + step; x += step) {
                    c.Fill(CirclePath(x + u * 0.03, y + u * 0.04, step * 0.27), Darken(f.Base, 0.18));
                    c.Fill(CirclePath(x, y, step * 0.27), f.Light);
                    c.Fill(CirclePath(x - step * 0.08, y - step * 0.08, step * 0.08), Lighten(f.Light, 0.6));
                }
            }
            break;
        }
        case 2: {  // chevrons: zigzag bands in dark, base and light
            double period = u * 0.9, amp = period * 0.5;
            Rgba8 bands[3] = {f.Dark, f.Base, f.Light};
            int k = 0;
            // Starts a period above the top because the zigzag dips by amp, and its low points
            // would otherwise leave gaps at the upper edge. With u = 160 the period is 144, amp is
            // 72 and a band is 48 high.
            for (double y = -period; y < h + period; y += period / 3, ++k) {
                std::vector<Point> pts;
                for (double x = -period; x <= w + period; x += period) {
                    pts.push_back({x, y});
                    pts.push_back({x + period / 2, y + amp});
                }
                for (double x = w + period; x >= -period; x -= period) {
                    pts.push_back({x + period / 2, y + amp + period / 3});
                    pts.push_back({x, y + period / 3});
                }
                c.Fill(PolygonPath(pts, true), bands[k % 3]);
            }
            break;
        }
        default: {  // precious: a sheen, diamonds in a lattice and scattered sparkles
            c.Fill(
                RectPath(0, 0, w, h),
                Paint::Linear({0, 0}, {w, h}, {{0, Lighten(f.Base, 0.25)}, {0.5, f.Base}, {1, Darken(f.Base, 0.2)}}));
            double step = u;
            for (double y = 0; y < h + step; y += step)
                for (double x = 0; x < w + step; x += step) {
                    double ox = (static_cast<int>(y / step) % 2) ? step / 2 : 0;
                    double cx = x + ox, cy = y;
                    VectorPath d = PolygonPath({{cx, cy - step * 0.32},
                                                {cx + step * 0.22, cy},
                                                {cx, cy + step * 0.32},
                                                {cx - step * 0.22, cy}},
                                               true);
                    c.Fill(d,
                           Paint::Linear({cx - step * 0.2, cy - step * 0.3}, {cx + step * 0.2, cy + step * 0.3},
                                         {{0, Lighten(f.Accent, 0.5)}, {0.5, f.Accent}, {1, Darken(f.Accent, 0.25)}}));
                    c.Fill(PolygonPath({{cx, cy - step * 0.32}, {cx + step * 0.22, cy}, {cx, cy}}, true),
                           Lighten(f.Accent, 0.6), FillRule::NonZero, 0.7);
                    c.Fill(Sparkle(cx + step / 2, cy + step / 2, step * 0.12), Rgba8{255, 255, 255, 255},
                           FillRule::NonZero, 0.9);
                }
            // About 1.2 stars per repeat square, but at least six. A 128 by 128 area with u = 48
            // holds 7.1 squares and gets 8 stars.
            int count = std::max(6, static_cast<int>(w * h / (u * u) * 1.2));
            for (int i = 0; i < count; ++i) {  // an even quasi-random scatter, fixed so the bake stays reproducible
                // Star 0 lands in the centre, star 1 at about 0.255 of the width and 0.070 of the
                // height. Changing either constant moves the stars and so changes the baked files.
                double sx = std::fmod(0.5 + i * 0.7548776662, 1.0) * w, sy = std::fmod(0.5 + i * 0.5698402910, 1.0) * h;
                c.Fill(Star(sx, sy, u * 0.09, u * 0.04, 5), Lighten(f.Accent, 0.7), FillRule::NonZero, 0.85);
            }
            break;
        }
    }
    c.Restore();
}

void DrawSprayCan(VectorCanvas& c, const FamilyColors& f, int index, double w, double h) {
    // Proportions of a can: nozzle, cap, shoulder, body with a label band of the pattern.
    double bx = w * 0.18, bw = w * 0.64, top = h * 0.28, bottom = h * 0.96;
    Rgba8 metal = Hex("#c9d3dd"), metalDark = Hex("#7f8c99"), outline = Hex("#2d3440");
    c.Fill(RectPath(w * 0.42, h * 0.03, w * 0.16, h * 0.08, w * 0.03), outline);
    c.Fill(RectPath(w * 0.44, h * 0.04, w * 0.12, h * 0.06, w * 0.02), Hex("#f2f5f8"));
    VectorPath cap = RectPath(w * 0.3, h * 0.1, w * 0.4, h * 0.12, w * 0.06);
    c.Fill(cap, f.Dark);
    c.Fill(RectPath(w * 0.33, h * 0.115, w * 0.1, h * 0.09, w * 0.04), Lighten(f.Dark, 0.35), FillRule::NonZero, 0.7);
    VectorPath shoulder;
    // The shoulder reaches 0.01 h below the upper edge of the body, which is painted afterwards,
    // so the two overlap.
    shoulder.MoveTo({bx, top + h * 0.06});
    shoulder.CubicTo({bx, top - h * 0.02}, {bx + bw * 0.2, top - h * 0.06}, {w / 2, top - h * 0.06});
    shoulder.CubicTo({bx + bw * 0.8, top - h * 0.06}, {bx + bw, top - h * 0.02}, {bx + bw, top + h * 0.06});
    shoulder.Close();
    c.Fill(shoulder, Paint::Linear({bx, 0}, {bx + bw, 0}, {{0, metalDark}, {0.35, metal}, {1, metalDark}}));
    VectorPath body = RectPath(bx, top + h * 0.05, bw, bottom - top - h * 0.05, w * 0.05);
    c.Fill(body, outline);
    c.Save();
    // The clip is smaller than the filled body, which keeps a dark rim of 0.02 w at the sides.
    c.Clip(RectPath(bx + w * 0.02, top + h * 0.06, bw - w * 0.04, bottom - top - h * 0.07, w * 0.04));
    // The second Save lets the shift to the body's corner be undone while the clip stays in force
    // for the shading and highlight.
    c.Save();
    c.Concat(Affine::Translate(bx, top));
    DrawPattern(c, f, index, bw, bottom - top, bw * 0.45);
    c.Restore();
    // Round-body shading and a highlight stripe.
    c.Fill(RectPath(bx, top, bw, bottom - top), Paint::Linear({bx, 0}, {bx + bw, 0},
                                                              {{0, Rgba8{0, 0, 0, 90}},
                                                               {0.3, Rgba8{255, 255, 255, 40}},
                                                               {0.45, Rgba8{255, 255, 255, 0}},
                                                               {1, Rgba8{0, 0, 0, 110}}}));
    c.Fill(RectPath(bx + bw * 0.16, top + h * 0.08, bw * 0.08, bottom - top - h * 0.14, bw * 0.04),
           Rgba8{255, 255, 255, 120});
    c.Restore();
    c.Fill(RectPath(bx, bottom - h * 0.035, bw, h * 0.035, w * 0.02), metalDark);
}

// Makes twelve PNGs per family, three forms of four patterns. The family name becomes a folder and
// a file name, so two families with the same name would overwrite each other's output.
void BakeExtraColors(OutputFolder& out, const std::filesystem::path& content) {
    std::vector<FamilyColors> families = LoadFamilyColors(content);
    // Drawing and PNG encoding of the big patterns dominate the bake; families are
    // independent, so they are made in parallel and written in a fixed order.
    struct Made {
        std::vector<std::pair<std::string, Bytes>> Files;
        nlohmann::json Asset;
    };
    // Sized before the threads start and not resized afterwards: each family has its own element,
    // so workers need no lock here.
    std::vector<Made> made(families.size());
    auto make = [&](size_t k) {
        const FamilyColors& f = families[k];
        Made& m = made[k];
        m.Asset = {{"Type", f.Name},
                   {"Patterns", nlohmann::json::array()},
                   {"SprayPatterns", nlohmann::json::array()},
                   {"MiniPatterns", nlohmann::json::array()}};
        std::string dir = "Game/ExtraColor/" + f.Name + "/";
        for (int i = 0; i < 4; ++i) {
            std::string n = std::to_string(i);
            {
                VectorCanvas c(PATTERN_WIDTH, PATTERN_HEIGHT);
                DrawPattern(c, f, i, PATTERN_WIDTH, PATTERN_HEIGHT, 160);
                m.Files.emplace_back(dir + "Pattern_" + n + ".png", EncodePng(c.Pixels()));
            }
            {
                VectorCanvas c(256, 384);
                DrawSprayCan(c, f, i, 256, 384);
                m.Files.emplace_back(dir + "Spray_" + n + ".png", EncodePng(c.Pixels()));
            }
            {
                VectorCanvas c(128, 128);
                // The pattern is clipped 6 pixels inside this white tile, which leaves a white
                // frame.
                c.Fill(RectPath(4, 4, 120, 120, 26), Hex("#ffffff"));
                c.Save();
                c.Clip(RectPath(10, 10, 108, 108, 21));
                DrawPattern(c, f, i, 128, 128, 48);
                c.Restore();
                m.Files.emplace_back(dir + "Mini_" + n + ".png", EncodePng(c.Pixels()));
            }
            // Paths in the JSON carry no .png extension, unlike the file names above.
            m.Asset["Patterns"].push_back(dir + "Pattern_" + n);
            m.Asset["SprayPatterns"].push_back(dir + "Spray_" + n);
            m.Asset["MiniPatterns"].push_back(dir + "Mini_" + n);
        }
    };
    std::vector<std::thread> workers;
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    // hardware_concurrency may return 0, which the outer max turns into one worker.
    unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t)
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker; an index past the end stops the
            // loop.
            for (size_t k; (k = next++) < families.size();) {
                try {
                    make(k);
                } catch (...) {
                    // An exception leaving a thread function would end the process, so it is kept
                    // for the calling thread. Other families are still made, and of several
                    // failures the last one stored is reported.
                    std::lock_guard<std::mutex> lock(failureLock);
                    failure = std::current_exception();
                }
            }
        });
    for (std::thread& w : workers) w.join();
    // Thrown before the first Write, so a failed drawing leaves the output folder as it was before
    // this step.
    if (failure) std::rethrow_exception(failure);
    for (size_t k = 0; k < families.size(); ++k) {
        for (const auto& [file, bytes] : made[k].Files) out.Write(file, bytes);
        out.WriteJson("Game/ExtraColor/" + families[k].Name + ".json", made[k].Asset);
    }
}

}  // namespace bake
