/*
 * Draws the game's pictures, panels, buttons and icons as vector shapes and writes them as PNG
 * files, with a JSON index of their sizes and slice borders. BakeArt reads colours and some sizes
 * from art.json, then passes a drawing callback for each image to emit, which runs it on a fresh
 * canvas, writes the pixels and adds the index entry. Icons take a detour through icon and Icon,
 * which scale them and add a shadow. The shape helpers return bare paths; colour comes with Fill
 * or Stroke, and later calls paint over earlier ones, so their order is the layering.
 */
#include "tools/bake/Art.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/render/vector/VectorCanvas.h"
#include "tools/bake/Palette.h"

namespace bake {

using namespace engine::vector;
using nlohmann::json;

namespace {

// Colours by name, filled once from the palette object. An unknown name throws, so a misspelt key
// stops the bake and can't slip into an image as a default colour.
class ArtPalette {
public:
    explicit ArtPalette(const json& j) {
        // A value that isn't a string throws here. The temporary string behind c_str lives until
        // the end of the statement, long enough for Hex to read it.
        for (auto& [k, v] : j.items()) _c[k] = Hex(v.get<std::string>().c_str());
    }
    Rgba8 operator[](const std::string& k) const {
        auto it = _c.find(k);
        if (it == _c.end()) throw std::runtime_error("content/art.json: palette has no colour " + k);
        return it->second;
    }

private:
    std::map<std::string, Rgba8> _c;
};

constexpr Rgba8 WHITE{255, 255, 255, 255};
// Alpha 60 of 255, about a quarter, so whatever lies beneath still shows through.
constexpr Rgba8 SHADOW{40, 20, 10, 60};

// Canvas y grows downwards, so angles run clockwise as seen: 0 points right, 90 down and -90 or
// 270 up.
double Rad(double deg) { return deg * std::numbers::pi / 180; }

// Corners alternate between the outer and inner radius, beginning with a tip straight up. Five
// points give ten corners 36 degrees apart: the tip at -90, the first notch at -54, the next tip
// at -18.
VectorPath Star(double cx, double cy, double outer, double inner, int points = 5) {
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = Rad(-90 + i * 180.0 / points), r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return PolygonPath(pts, true);
}

// A star with rounded points: a polygon stroked round over its own fill.
void RoundStar(VectorCanvas& c, double cx, double cy, double r, Rgba8 fill, Rgba8 edge) {
    // The edge star is stroked and filled in one colour, then a star of 0.86 the size goes on top,
    // leaving a rim. Both keep the inner radius at half the outer (0.43 is half of 0.86), so the
    // rim follows the shape evenly.
    VectorPath s = Star(cx, cy, r, r * 0.5);
    c.Stroke(s, edge, r * 0.2);
    c.Fill(s, edge);
    VectorPath inner = Star(cx, cy, r * 0.86, r * 0.43);
    c.Stroke(inner, fill, r * 0.12);
    c.Fill(inner, fill);
    // The gloss is a small lighter star moved up and to the left. It comes last, as the fill would
    // cover it.
    c.Fill(Star(cx - r * 0.12, cy - r * 0.14, r * 0.35, r * 0.16), Lighten(fill, 0.55), FillRule::NonZero, 0.8);
}

// An open path of two points encloses no area, so it shows only when stroked.
VectorPath Line(Point a, Point b) {
    VectorPath p;
    p.MoveTo(a);
    p.LineTo(b);
    return p;
}

// An open run of straight pieces, one per 10 degrees and at least two. From 180 to 360 gives 18
// pieces and 19 points, over the top. Angles past 360 are fine, since sine and cosine repeat.
VectorPath Arc(double cx, double cy, double r, double fromDeg, double toDeg) {
    VectorPath p;
    int n = std::max(2, static_cast<int>(std::fabs(toDeg - fromDeg) / 10));
    for (int i = 0; i <= n; ++i) {
        double a = Rad(fromDeg + (toDeg - fromDeg) * i / n);
        Point q{cx + r * std::cos(a), cy + r * std::sin(a)};
        if (i == 0)
            p.MoveTo(q);
        else
            p.LineTo(q);
    }
    return p;
}

// A glossy "candy" button face: darker lip below, face, soft top highlight.
void ButtonFace(VectorCanvas& c, double x, double y, double w, double h, double r, Rgba8 face, Rgba8 lip) {
    // All heights are shares of h. With h = 100 the shadow spans 6 to 100, the lip 0 to 92 and the
    // face 0 to 84, so 8 units of lip show below the face and 8 of shadow below the lip. Drawn in
    // another order, the lip or shadow would hide the face.
    c.Fill(RectPath(x, y + h * 0.06, w, h * 0.94, r), SHADOW);
    c.Fill(RectPath(x, y, w, h * 0.92, r), lip);
    c.Fill(RectPath(x, y, w, h * 0.84, r),
           Paint::Linear({0, y}, {0, y + h * 0.84}, {{0, Lighten(face, 0.18)}, {1, face}}));
    // Inset by half a corner radius on each side, hence the width w - r. Its own radius of 0.13 h
    // is half its height, which makes the ends round.
    c.Fill(RectPath(x + r * 0.5, y + h * 0.07, w - r, h * 0.26, h * 0.13), Rgba8{255, 255, 255, 70});
}

// Icons are white glyphs with a soft drop, drawn in a 128 box; the UI tints or places them on buttons.
using Glyph = std::function<void(VectorCanvas&, Rgba8)>;

// Runs the glyph twice: first in a translucent dark colour 4 units lower, then in white at its
// place. Concat adds the shift to the scale the caller has set, and Restore takes only the shift
// away. A glyph that uses a fixed colour in place of the one it is given paints that colour in
// both passes.
void Icon(VectorCanvas& c, const Glyph& g) {
    c.Save();
    c.Concat(Affine::Translate(0, 4));
    g(c, Rgba8{60, 30, 20, 70});
    c.Restore();
    g(c, WHITE);
}

// The open end stands at x = 66 and is centred on y = 64, the point the sound waves are drawn
// around.
VectorPath Speaker() { return PolygonPath({{22, 50}, {42, 50}, {66, 28}, {66, 100}, {42, 78}, {22, 78}}, true); }

// Two heads and the beamed stems in one path. The heads overlap the stems, so an even-odd fill
// would cut holes where they meet.
VectorPath Note() {
    VectorPath p = EllipsePath(44, 94, 16, 12);
    p.Append(EllipsePath(92, 82, 16, 12));
    p.Append(PolygonPath({{52, 94}, {52, 30}, {108, 18}, {108, 82}, {100, 82}, {100, 38}, {60, 46}, {60, 94}}, true));
    return p;
}

// Four points per tooth, two at r and two at 0.78 r, so 32 points 11.25 degrees apart. The start
// is turned by half a step, 5.625 degrees. The hub circle at the end becomes a hole only with an
// even-odd fill.
VectorPath Cog(double cx, double cy, double r) {
    std::vector<Point> pts;
    int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        double a = Rad(i * 360.0 / (teeth * 4) + 360.0 / (teeth * 8));
        double rr = (i % 4 == 0 || i % 4 == 1) ? r : r * 0.78;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    VectorPath p = PolygonPath(pts, true);
    p.Append(CirclePath(cx, cy, r * 0.36));
    return p;
}

// Two bars of length 2r and thickness t, turned 45 degrees either way about the centre. A corner
// radius of t / 2 rounds their ends. They overlap in the middle, which an even-odd fill would
// leave empty.
VectorPath Cross(double cx, double cy, double r, double t) {
    VectorPath a = RectPath(cx - r, cy - t / 2, 2 * r, t, t / 2);
    a.Transform(Affine::Rotate(45, cx, cy));
    VectorPath b = RectPath(cx - r, cy - t / 2, 2 * r, t, t / 2);
    b.Transform(Affine::Rotate(-45, cx, cy));
    a.Append(b);
    return a;
}

// Starts at the top point and runs clockwise. The left half mirrors the right about x = 64 (108
// and 20, 94 and 34, 80 and 48), so a change to one side needs its twin on the other.
VectorPath Shield() {
    VectorPath p;
    p.MoveTo({64, 14});
    p.CubicTo({80, 24}, {96, 28}, {108, 28});
    p.CubicTo({108, 70}, {94, 100}, {64, 116});
    p.CubicTo({34, 100}, {20, 70}, {20, 28});
    p.CubicTo({32, 28}, {48, 24}, {64, 14});
    p.Close();
    return p;
}

// Runs from the bottom tip at cy + 0.9 s up the left lobe to the notch at cy - 0.35 s and back
// down the right. With cy = 62 and s = 44 the tip lies at 101.6 and the notch at 46.6.
VectorPath Heart(double cx, double cy, double s) {
    VectorPath p;
    p.MoveTo({cx, cy + s * 0.9});
    p.CubicTo({cx - s * 1.3, cy + s * 0.1}, {cx - s * 0.9, cy - s * 0.9}, {cx, cy - s * 0.35});
    p.CubicTo({cx + s * 0.9, cy - s * 0.9}, {cx + s * 1.3, cy + s * 0.1}, {cx, cy + s * 0.9});
    p.Close();
    return p;
}

VectorPath Hand() {
    // A pointing hand (index finger up), about 100 x 140 units.
    VectorPath p;
    // Goes clockwise from the fingertip: down the right of the index finger, over three bent
    // fingers ending at x = 80, 100 and 116, round the palm and thumb, and back up the finger's
    // left side at x = 30.
    p.MoveTo({40, 10});
    p.CubicTo({48, 2}, {60, 6}, {60, 16});
    p.LineTo({60, 62});
    p.CubicTo({66, 56}, {78, 58}, {80, 66});
    p.CubicTo({86, 60}, {98, 62}, {100, 72});
    p.CubicTo({106, 68}, {116, 72}, {116, 82});
    p.LineTo({116, 108});
    p.CubicTo({116, 128}, {102, 144}, {80, 144});
    p.LineTo({58, 144});
    p.CubicTo({44, 144}, {34, 136}, {28, 124});
    p.LineTo({8, 90});
    p.CubicTo({2, 80}, {10, 70}, {20, 76});
    p.LineTo({30, 88});
    p.LineTo({30, 18});
    p.CubicTo({30, 12}, {34, 10}, {40, 10});
    p.Close();
    return p;
}

}  // namespace

// Throws when art.json is unreadable, isn't valid JSON or lacks a key or colour. Panel and button
// settings are read halfway through, so an error there comes after earlier images were written but
// before the index is.
void BakeArt(OutputFolder& out, const std::filesystem::path& content) {
    std::string text;
    if (!ReadText(content / "art.json", text)) throw std::runtime_error("content/art.json: cannot read");
    json spec = json::parse(text);
    ArtPalette P(spec.at("palette"));
    json index = json::object();
    // Calls draw before it returns, so callbacks may capture locals by reference. The slice
    // borders enter the index only when given: a 96 x 96 image without them becomes {"Size": [96,
    // 96]}. A name used twice would replace the first entry.
    auto emit = [&](const std::string& name, int w, int h, const std::function<void(VectorCanvas&)>& draw,
                    const std::vector<int>& slice = {}) {
        VectorCanvas c(w, h);
        draw(c);
        out.WritePng(name + ".png", c.Pixels());
        json e = {{"Size", {w, h}}};
        if (!slice.empty()) e["Slice"] = slice;
        index[name] = e;
    };
    const int I = spec.at("iconSize").get<int>();
    // Glyphs are always drawn in a 128 box and scaled to the configured size; an iconSize of 96
    // would give a scale of 0.75. Dividing by 128.0 keeps the fraction, which integer division
    // would drop.
    auto icon = [&](const std::string& name, const Glyph& g) {
        emit("UI/Icons/" + name, I, I, [&](VectorCanvas& c) {
            c.SetTransform(Affine::Scale(I / 128.0, I / 128.0));
            Icon(c, g);
        });
    };

    // --- Game pieces -------------------------------------------------------------
    emit("Game/Art/CanvasSheet", 1071, 1392, [&](VectorCanvas& c) {
        // Stencil card: tinted apart from the white canvas below, so its hole reads as a
        // hole before any paint lands; a faint fibre grain and edges shaded darker.
        c.Fill(RectPath(0, 0, 1071, 1392), P["card"]);
        // The grain is computed and not random, so every bake gives the same sheet. fmod keeps the
        // fraction, which is then stretched over the sheet: i = 0 lands at (535.5, 696), i = 1 at
        // about (273, 97).
        for (int i = 0; i < 900; ++i) {
            double x = std::fmod(0.5 + i * 0.7548776662, 1.0) * 1071, y = std::fmod(0.5 + i * 0.5698402910, 1.0) * 1392;
            c.Fill(EllipsePath(x, y, 9, 2.2), P["cardShade"], FillRule::NonZero, 0.45);
        }
        // Fourteen nested frames with insets from 2 to 41, fading from 0.55 opacity to about 0.04.
        // They are 3.2 wide but only 3 apart, so neighbours overlap and leave no light gaps.
        for (int k = 0; k < 14; ++k) {
            const double inset = 2 + k * 3;
            c.Stroke(RectPath(inset, inset, 1071 - 2 * inset, 1392 - 2 * inset), P["cardEdge"], 3.2, LineCap::Butt,
                     LineJoin::Miter, 0.55 * (1 - k / 14.0));
        }
    });
    emit("Game/Art/MiniStencilFrame", 128, 166,
         [&](VectorCanvas& c) {
             c.Fill(RectPath(4, 6, 120, 158, 10), SHADOW);
             c.Fill(RectPath(2, 2, 120, 156, 10), P["panelEdge"]);
             c.Fill(RectPath(8, 8, 108, 144, 6), P["paper"]);
             c.Fill(CirclePath(62, 10, 7), P["danger"]);  // the pin
             c.Fill(CirclePath(60, 8, 2.5), WHITE, FillRule::NonZero, 0.8);
         },
         {16, 16, 16, 16});
    emit("Game/Art/FinishBackground", 512, 512, [&](VectorCanvas& c) {
        // Sunburst rays behind the finished picture.
        c.Fill(CirclePath(256, 256, 256),
               Paint::Radial({256, 256}, 256, {{0, P["gold"]}, {0.7, P["warning"]}, {1, Rgba8{255, 201, 60, 0}}}));
        // A ray starts every 22.5 degrees and is 10 wide, leaving gaps of 12.5.
        for (int i = 0; i < 16; ++i) {
            double a = Rad(i * 22.5), b = Rad(i * 22.5 + 10);
            c.Fill(PolygonPath({{256, 256},
                                {256 + 256 * std::cos(a), 256 + 256 * std::sin(a)},
                                {256 + 256 * std::cos(b), 256 + 256 * std::sin(b)}},
                               true),
                   WHITE, FillRule::NonZero, 0.25);
        }
    });
    emit("Game/Art/Easel", 640, 900, [&](VectorCanvas& c) {
        Rgba8 wood = P["wood"], dark = P["woodDark"], light = P["woodLight"];
        // Takes the middle of the leg's top and bottom edges with their widths. The lighter shape
        // on top is inset 4 on the left and 8 on the right, so the dark wood shows as a broader
        // shaded side there.
        auto leg = [&](Point top, Point bottom, double wTop, double wBottom) {
            VectorPath p = PolygonPath({{top.X - wTop / 2, top.Y},
                                        {top.X + wTop / 2, top.Y},
                                        {bottom.X + wBottom / 2, bottom.Y},
                                        {bottom.X - wBottom / 2, bottom.Y}},
                                       true);
            c.Fill(p, dark);
            VectorPath q = PolygonPath({{top.X - wTop / 2 + 4, top.Y},
                                        {top.X + wTop / 2 - 8, top.Y},
                                        {bottom.X + wBottom / 2 - 8, bottom.Y},
                                        {bottom.X - wBottom / 2 + 4, bottom.Y}},
                                       true);
            c.Fill(q, Paint::Linear({top.X - 20, 0}, {top.X + 20, 0}, {{0, light}, {1, wood}}));
        };
        // The back leg comes first so that the two front legs cross over it.
        leg({320, 30}, {320, 880}, 36, 40);  // back leg
        leg({300, 40}, {70, 890}, 40, 46);
        leg({340, 40}, {570, 890}, 40, 46);
        c.Fill(RectPath(60, 640, 520, 44, 12), dark);  // the ledge the canvas stands on
        // Ends at y = 670 while the dark board below reaches 684, which leaves 14 units as the
        // ledge's front edge.
        c.Fill(RectPath(60, 636, 520, 34, 12), Paint::Linear({0, 636}, {0, 670}, {{0, light}, {1, wood}}));
        // Drawn after the legs to hide their tops, which begin at y = 30 and 40.
        c.Fill(RectPath(270, 20, 100, 40, 14), dark);  // top clamp
        c.Fill(RectPath(274, 18, 92, 32, 12), wood);
    });
    emit("Game/Art/SprayCan", 256, 384, [&](VectorCanvas& c) {
        Rgba8 body = P["primary"];
        c.Fill(RectPath(108, 10, 40, 30, 8), P["ink"]);
        c.Fill(RectPath(112, 14, 32, 22, 6), P["metal"]);
        c.Fill(RectPath(140, 20, 18, 8, 3), P["ink"]);  // nozzle pointing up-right
        c.Fill(RectPath(76, 38, 104, 48, 16), P["primaryDark"]);
        c.Fill(RectPath(84, 44, 30, 36, 12), Lighten(P["primaryDark"], 0.35), FillRule::NonZero, 0.6);
        VectorPath shoulder;
        // A dome that closes with a straight line at y = 120. The body starts at 112 and is drawn
        // later, so it covers that seam.
        shoulder.MoveTo({46, 120});
        shoulder.CubicTo({46, 96}, {86, 84}, {128, 84});
        shoulder.CubicTo({170, 84}, {210, 96}, {210, 120});
        shoulder.Close();
        c.Fill(shoulder,
               Paint::Linear({46, 0}, {210, 0}, {{0, P["metalDark"]}, {0.35, P["metal"]}, {1, P["metalDark"]}}));
        // 4 units larger than the body on every side, which leaves an ink outline around it.
        c.Fill(RectPath(44, 112, 168, 262, 16), P["ink"]);
        c.Fill(
            RectPath(48, 116, 160, 254, 13),
            Paint::Linear({48, 0}, {208, 0},
                          {{0, Darken(body, 0.15)}, {0.3, Lighten(body, 0.2)}, {0.55, body}, {1, Darken(body, 0.25)}}));
        // The label: a white band with a paint splash.
        c.Fill(RectPath(48, 190, 160, 96), Rgba8{255, 255, 255, 235});
        // (128, 238) is the middle of the white band: 48 + 160 / 2 and 190 + 96 / 2.
        c.Fill(Heart(128, 238, 30), P["secondary"]);
        c.Fill(CirclePath(98, 214, 9), P["warning"]);
        c.Fill(CirclePath(160, 262, 7), P["positive"]);
        // The shine comes last so that it runs across the label as well as the metal.
        c.Fill(RectPath(64, 124, 14, 236, 7), Rgba8{255, 255, 255, 110});
    });
    emit("Game/Art/SprayCanLabel", 160, 96,
         [&](VectorCanvas& c) {
             c.Fill(RectPath(0, 0, 160, 96, 10), Rgba8{255, 255, 255, 235});
             c.Fill(RectPath(8, 8, 144, 80, 8), Rgba8{255, 255, 255, 0});
             c.Stroke(RectPath(6, 6, 148, 84, 8), P["paperShade"], 3);
         },
         {16, 16, 16, 16});
    emit("Game/Art/SprayPoint", 96, 96, [&](VectorCanvas& c) {
        // The same circle twice, 8 wide in translucent black and then 5 in white, so a dark rim
        // keeps the ring visible on light paint.
        c.Stroke(CirclePath(48, 48, 38), Rgba8{0, 0, 0, 70}, 8);
        c.Stroke(CirclePath(48, 48, 38), WHITE, 5);
        c.Fill(CirclePath(48, 48, 5), WHITE, FillRule::NonZero, 0.9);
    });
    emit("Game/Art/PaintBlob", 128, 128, [&](VectorCanvas& c) {
        // Soft round blob: opaque core, feathered rim; tinted with the paint colour in game.
        c.Fill(CirclePath(64, 64, 62),
               Paint::Radial(
                   {64, 64}, 62,
                   {{0, WHITE}, {0.62, WHITE}, {0.85, Rgba8{255, 255, 255, 150}}, {1, Rgba8{255, 255, 255, 0}}}));
    });
    emit("Game/Art/SmokePuff", 128, 128, [&](VectorCanvas& c) {
        // Each puff fades to nothing at its own rim. Where the four overlap their opacity builds
        // up, so the cloud is denser in the middle.
        for (auto [x, y, r] :
             {std::tuple{50.0, 70.0, 34.0}, {80.0, 62.0, 30.0}, {64.0, 44.0, 28.0}, {70.0, 82.0, 26.0}})
            c.Fill(CirclePath(x, y, r), Paint::Radial({x, y}, r,
                                                      {{0, Rgba8{255, 255, 255, 200}},
                                                       {0.7, Rgba8{255, 255, 255, 120}},
                                                       {1, Rgba8{255, 255, 255, 0}}}));
    });
    // Centred 4 below the middle because a five-pointed star reaches r upwards but only about 0.81
    // r down: with r = 54 its corners span y = 14 to about 112.
    emit("Game/Art/Star", 128, 128, [&](VectorCanvas& c) { RoundStar(c, 64, 68, 54, P["gold"], P["goldDark"]); });
    emit("Game/Art/StarEmpty", 128, 128, [&](VectorCanvas& c) {
        // Same centre and radius as the full star, so one can replace the other without a jump.
        RoundStar(c, 64, 68, 54, Rgba8{255, 255, 255, 140}, Rgba8{120, 90, 70, 120});
    });
    emit("Game/Art/BackgroundStrip", 64, 1024, [&](VectorCanvas& c) {
        // Vertical wash, tiled horizontally behind the easel.
        c.Fill(RectPath(0, 0, 64, 1024),
               Paint::Linear({0, 0}, {0, 1024}, {{0, Lighten(P["sky"], 0.4)}, {0.7, P["sky"]}, {1, P["skyDeep"]}}));
        c.Fill(RectPath(0, 840, 64, 184), Paint::Linear({0, 840}, {0, 1024}, {{0, P["woodLight"]}, {1, P["wood"]}}));
        // An 8-unit strip from 836 to 844 that hides the seam where the wall meets the floor at
        // 840.
        c.Fill(RectPath(0, 836, 64, 8), P["woodDark"], FillRule::NonZero, 0.6);
    });
    emit("Game/Art/TutorialHand", 128, 160, [&](VectorCanvas& c) {
        VectorPath h = Hand();
        c.Save();
        // The shift applies to the shadow alone; without the Restore the hand itself would move
        // with it.
        c.Concat(Affine::Translate(4, 6));
        c.Fill(h, SHADOW);
        c.Restore();
        // Stroke before fill, so the skin covers the part of the outline that falls inside the
        // hand.
        c.Stroke(h, P["ink"], 6);
        c.Fill(h, P["skin"]);
        c.Fill(RectPath(36, 14, 10, 40, 5), Rgba8{255, 255, 255, 90});
        // The creases at x = 60, 80 and 100 continue the dips between the fingers of the outline.
        c.Stroke(Line({60, 66}, {60, 84}), P["skinDark"], 3);
        c.Stroke(Line({80, 70}, {80, 86}), P["skinDark"], 3);
        c.Stroke(Line({100, 78}, {100, 92}), P["skinDark"], 3);
    });
    emit("Game/Art/PeelHint", 160, 160, [&](VectorCanvas& c) {
        // A folded corner with a curved arrow showing the pull direction.
        c.Fill(PolygonPath({{160, 40}, {160, 160}, {40, 160}}, true), SHADOW);
        c.Fill(PolygonPath({{156, 44}, {156, 156}, {44, 156}}, true), P["paperShade"]);
        // Shares the fold line from (156, 44) to (44, 156) with the triangle before it. Both must
        // keep these two points or a gap opens along the fold.
        c.Fill(PolygonPath({{156, 44}, {44, 156}, {60, 60}}, true),
               Paint::Linear({156, 44}, {60, 60}, {{0, WHITE}, {1, P["paperShade"]}}));
        VectorPath arc;
        arc.MoveTo({56, 40});
        arc.CubicTo({30, 50}, {20, 74}, {28, 100});
        c.Stroke(arc, P["primary"], 10);
        // The arrowhead covers the end of the shaft at (28, 100), so it is drawn after it.
        c.Fill(PolygonPath({{14, 94}, {42, 96}, {26, 122}}, true), P["primary"]);
    });
    emit("Game/Art/GiftBoxBottom", 256, 192, [&](VectorCanvas& c) {
        c.Fill(RectPath(20, 12, 216, 176, 16), P["giftBoxDark"]);
        c.Fill(RectPath(20, 8, 216, 168, 16),
               Paint::Linear({20, 0}, {236, 0}, {{0, P["giftBox"]}, {1, Darken(P["giftBox"], 0.12)}}));
        // 40 wide and centred, as on the lid, so the two ribbons line up when the lid is centred
        // on the box.
        c.Fill(RectPath(108, 8, 40, 172), P["giftRibbon"]);
        c.Fill(RectPath(116, 8, 10, 172), Lighten(P["giftRibbon"], 0.5), FillRule::NonZero, 0.7);
    });
    emit("Game/Art/GiftBoxLid", 288, 176, [&](VectorCanvas& c) {
        // The bow on top, then the lid band.
        for (double side : {-1.0, 1.0}) {
            // side mirrors the loop about x = 144: the right one ends at x = 214, the left one at
            // 74. Both start from the same point under the knot.
            VectorPath loop;
            loop.MoveTo({144, 96});
            loop.CubicTo({144 + side * 30, 10}, {144 + side * 110, 20}, {144 + side * 70, 92});
            loop.Close();
            c.Stroke(loop, Darken(P["giftRibbon"], 0.2), 6);
            c.Fill(loop, P["giftRibbon"]);
        }
        // Drawn after both loops to cover the place where they meet; the lid band then hides the
        // knot's lower part.
        c.Fill(CirclePath(144, 92, 18), Darken(P["giftRibbon"], 0.1));
        c.Fill(RectPath(8, 96, 272, 72, 14), P["giftBoxDark"]);
        c.Fill(RectPath(8, 92, 272, 66, 14), P["giftBox"]);
        c.Fill(RectPath(124, 92, 40, 72), P["giftRibbon"]);
        c.Fill(RectPath(20, 100, 248, 14, 7), Rgba8{255, 255, 255, 70});
    });
    emit("Game/Art/Padlock", 128, 128, [&](VectorCanvas& c) {
        // The half circle ends at x = 38 and 90 (64 - 26 and 64 + 26), where the two straight
        // pieces take over. The body is painted later and covers their lower ends.
        c.Stroke(Arc(64, 56, 26, 180, 360), P["metalDark"], 14, LineCap::Butt);
        c.Stroke(Line({38, 56}, {38, 64}), P["metalDark"], 14, LineCap::Butt);
        c.Stroke(Line({90, 56}, {90, 64}), P["metalDark"], 14, LineCap::Butt);
        c.Fill(RectPath(24, 58, 80, 62, 14), P["goldDark"]);
        c.Fill(RectPath(24, 56, 80, 58, 14), P["gold"]);
        c.Fill(CirclePath(64, 80, 9), P["ink"]);
        c.Fill(RectPath(60, 82, 8, 18, 3), P["ink"]);
    });

    // --- Level select ------------------------------------------------------------
    emit("UI/LevelButton", 200, 248,
         [&](VectorCanvas& c) {
             // The plain, locked and current buttons share these three boxes and slice borders and
             // differ only in colour, so a change of state doesn't shift the layout. A change of
             // size belongs in all three.
             c.Fill(RectPath(6, 12, 188, 232, 22), SHADOW);
             c.Fill(RectPath(4, 4, 192, 236, 22), P["panelEdge"]);
             c.Fill(RectPath(14, 14, 172, 216, 14), P["paper"]);
         },
         {32, 32, 32, 32});
    emit("UI/LevelButtonLocked", 200, 248,
         [&](VectorCanvas& c) {
             c.Fill(RectPath(6, 12, 188, 232, 22), SHADOW);
             c.Fill(RectPath(4, 4, 192, 236, 22), P["switchOff"]);
             c.Fill(RectPath(14, 14, 172, 216, 14), Lighten(P["switchOff"], 0.5));
         },
         {32, 32, 32, 32});
    emit("UI/LevelButtonCurrent", 200, 248,
         [&](VectorCanvas& c) {
             c.Fill(RectPath(6, 12, 188, 232, 22), SHADOW);
             c.Fill(RectPath(4, 4, 192, 236, 22), P["primary"]);
             c.Fill(RectPath(14, 14, 172, 216, 14), P["paper"]);
         },
         {32, 32, 32, 32});
    emit("UI/PlayIcon", 128, 128, [&](VectorCanvas& c) {
        // Shadow, lip and face are centred at y = 68, 64 and 60, which gives the raised look. The
        // triangle is centred on the face at 60, not on the image.
        c.Fill(CirclePath(64, 68, 56), SHADOW);
        c.Fill(CirclePath(64, 64, 56), P["positiveDark"]);
        c.Fill(CirclePath(64, 60, 52), P["positive"]);
        VectorPath tri = PolygonPath({{52, 38}, {90, 60}, {52, 82}}, true);
        // Stroking the triangle in its own fill colour makes it larger and softens its corners.
        c.Stroke(tri, WHITE, 10);
        c.Fill(tri, WHITE);
    });

    // Level buttons cycle through frames and matching play icons.
    const char* FRAME_COLORS[][2] = {{"primary", "primaryDark"},
                                     {"secondary", "secondaryDark"},
                                     {"positive", "positiveDark"},
                                     {"warning", "warningDark"}};
    // The index picks the colour pair and also ends the file names, so each frame and its play
    // icon match. The bound has to follow the number of rows in FRAME_COLORS.
    for (int i = 0; i < 4; ++i) {
        Rgba8 face = P[FRAME_COLORS[i][0]], lip = P[FRAME_COLORS[i][1]];
        emit("UI/LevelFrame_" + std::to_string(i), 200, 248,
             [&](VectorCanvas& c) {
                 c.Fill(RectPath(6, 12, 188, 232, 22), SHADOW);
                 c.Fill(RectPath(4, 4, 192, 236, 22), lip);
                 // 8 units shorter than the lip beneath it, which leaves the darker colour showing
                 // along the bottom.
                 c.Fill(RectPath(4, 4, 192, 228, 22), face);
                 c.Fill(RectPath(16, 16, 168, 204, 12), P["paper"]);
                 c.Fill(RectPath(24, 8, 152, 5, 2.5), Rgba8{255, 255, 255, 90});
             },
             {32, 32, 32, 32});
        emit("UI/LevelPlay_" + std::to_string(i), 128, 128, [&](VectorCanvas& c) {
            c.Fill(CirclePath(64, 68, 52), SHADOW);
            c.Fill(CirclePath(64, 64, 52), lip);
            c.Fill(CirclePath(64, 60, 48), face);
            VectorPath tri = PolygonPath({{54, 40}, {86, 60}, {54, 80}}, true);
            c.Stroke(tri, WHITE, 9);
            c.Fill(tri, WHITE);
        });
    }
    // The spray can's label tells plain colour (a drop) from a pattern (sparkles).
    emit("Game/Art/SprayLabelColor", 96, 96, [&](VectorCanvas& c) {
        c.Fill(CirclePath(48, 50, 44), SHADOW);
        c.Fill(CirclePath(48, 48, 44), WHITE);
        VectorPath drop;
        // Clockwise from the tip; the left side mirrors the right about x = 48 (72 and 24, 61 and
        // 35).
        drop.MoveTo({48, 16});
        drop.CubicTo({60, 34}, {72, 46}, {72, 58});
        drop.CubicTo({72, 72}, {61, 82}, {48, 82});
        drop.CubicTo({35, 82}, {24, 72}, {24, 58});
        drop.CubicTo({24, 46}, {36, 34}, {48, 16});
        drop.Close();
        c.Fill(drop, P["secondary"]);
        c.Fill(EllipsePath(40, 60, 5, 9), Rgba8{255, 255, 255, 150});
    });
    emit("Game/Art/SprayLabelPattern", 96, 96, [&](VectorCanvas& c) {
        c.Fill(CirclePath(48, 50, 44), SHADOW);
        c.Fill(CirclePath(48, 48, 44), WHITE);
        // The last argument asks for four points: eight corners 45 degrees apart.
        c.Fill(Star(44, 52, 24, 10, 4), P["gold"]);
        c.Fill(Star(68, 30, 11, 4.5, 4), P["primary"]);
        c.Fill(Star(26, 26, 8, 3.5, 4), P["secondary"]);
    });
    emit("Game/Art/SprayCone", 128, 192, [&](VectorCanvas& c) {
        // Mist leaving the nozzle, widest and faintest away from it (nozzle at the bottom).
        VectorPath cone = PolygonPath({{58, 192}, {70, 192}, {128, 0}, {0, 0}}, true);
        c.Fill(cone, Paint::Linear({0, 192}, {0, 0}, {{0, Rgba8{255, 255, 255, 200}}, {1, Rgba8{255, 255, 255, 0}}}));
    });
    emit("Game/Art/Flare", 256, 256, [&](VectorCanvas& c) {
        for (int i = 0; i < 12; ++i) {
            // A ray every 30 degrees, 12 wide. Each fades out at radius 128, so the flare has no
            // visible rim.
            double a = Rad(i * 30), b = Rad(i * 30 + 12);
            c.Fill(PolygonPath({{128, 128},
                                {128 + 128 * std::cos(a), 128 + 128 * std::sin(a)},
                                {128 + 128 * std::cos(b), 128 + 128 * std::sin(b)}},
                               true),
                   Paint::Radial({128, 128}, 128, {{0, Rgba8{255, 255, 255, 200}}, {1, Rgba8{255, 255, 255, 0}}}));
        }
        c.Fill(CirclePath(128, 128, 60),
               Paint::Radial({128, 128}, 60, {{0, Rgba8{255, 255, 255, 230}}, {1, Rgba8{255, 255, 255, 0}}}));
    });

    // --- Switches, panels, buttons -----------------------------------------------
    auto sw = [&](bool on) {
        // on is captured by value because sw has returned, and its parameter is gone, by the time
        // emit runs this callback. The palette is captured by reference, as it lives until BakeArt
        // ends.
        return [&, on](VectorCanvas& c) {
            Rgba8 track = on ? P["positive"] : P["switchOff"];
            c.Fill(RectPath(4, 10, 152, 72, 36), SHADOW);
            c.Fill(RectPath(4, 4, 152, 72, 36), Darken(track, 0.15));
            c.Fill(RectPath(8, 8, 144, 64, 32), track);
            // The knob sits 40 to either side of the track's middle at 80.
            double kx = on ? 120 : 40;
            c.Fill(CirclePath(kx, 44, 30), SHADOW);
            c.Fill(CirclePath(kx, 40, 30), WHITE);
            c.Fill(CirclePath(kx - 8, 32, 9), Rgba8{255, 255, 255, 255});
        };
    };
    emit("UI/SwitchOn", 160, 88, sw(true));
    emit("UI/SwitchOff", 160, 88, sw(false));
    std::vector<int> pslice = spec.at("panelSlice").get<std::vector<int>>();
    // The insets below are fixed numbers, so panelSize must be more than 28 wide and 34 high for
    // the inner face to exist at all.
    int pw = spec.at("panelSize")[0].get<int>(), ph = spec.at("panelSize")[1].get<int>();
    emit(
        "UI/Panel", pw, ph,
        [&](VectorCanvas& c) {
            c.Fill(RectPath(4, 12, pw - 8.0, ph - 14.0, 44), SHADOW);
            c.Fill(RectPath(4, 4, pw - 8.0, ph - 12.0, 44), P["panelEdge"]);
            // Leaves 10 units of edge at the top and sides and 12 at the bottom: the edge ends at
            // ph - 8, the face at ph - 20.
            c.Fill(RectPath(14, 14, pw - 28.0, ph - 34.0, 34), P["panel"]);
        },
        pslice);
    emit("UI/PanelHeader", pw, 128,
         [&](VectorCanvas& c) {
             // As wide as the panel and with the same side margins of 4, so the header lines up
             // with the panel's edge.
             c.Fill(RectPath(4, 10, pw - 8.0, 112, 40), SHADOW);
             c.Fill(RectPath(4, 4, pw - 8.0, 108, 40), P["primaryDark"]);
             c.Fill(RectPath(4, 4, pw - 8.0, 96, 40), P["primary"]);
             c.Fill(RectPath(30, 14, pw - 60.0, 24, 12), Rgba8{255, 255, 255, 60});
         },
         {60, 56, 60, 56});
    // One flat colour, so it can be stretched to any size without a visible change.
    emit("UI/Dim", 8, 8, [&](VectorCanvas& c) { c.Fill(RectPath(0, 0, 8, 8), Rgba8{30, 20, 40, 150}); }, {2, 2, 2, 2});
    std::vector<int> bslice = spec.at("buttonSlice").get<std::vector<int>>();
    int bw = spec.at("buttonSize")[0].get<int>(), bh = spec.at("buttonSize")[1].get<int>();
    // Each row is the end of the file name, the face colour and the lip colour. Size, slice
    // borders and corner radius are shared by the whole set.
    for (auto [name, face, lip] :
         {std::tuple<std::string, std::string, std::string>{"Primary", "primary", "primaryDark"},
          {"Secondary", "secondary", "secondaryDark"},
          {"Positive", "positive", "positiveDark"},
          {"Warning", "warning", "warningDark"},
          {"Danger", "danger", "dangerDark"},
          {"Disabled", "switchOff", "metalDark"}}) {
        // Plain copies: structured bindings can't be captured by every compiler we build with.
        const std::string faceKey = face, lipKey = lip;
        emit(
            "UI/Button" + name, bw, bh,
            [&](VectorCanvas& c) { ButtonFace(c, 4, 4, bw - 8.0, bh - 8.0, 36, P[faceKey], P[lipKey]); }, bslice);
    }
    emit("UI/RoundButton", 144, 144, [&](VectorCanvas& c) {
        // The circles' centres rise from 78 to 74 to 68, so the lip shows 8 units below the face:
        // it ends at 138, the face at 130. The gradient's 6 to 130 is the face's full height.
        c.Fill(CirclePath(72, 78, 64), SHADOW);
        c.Fill(CirclePath(72, 74, 64), P["secondaryDark"]);
        c.Fill(CirclePath(72, 68, 62),
               Paint::Linear({0, 6}, {0, 130}, {{0, Lighten(P["secondary"], 0.2)}, {1, P["secondary"]}}));
        c.Fill(EllipsePath(72, 30, 40, 14), Rgba8{255, 255, 255, 70});
    });
    emit("UI/ProgressBarBack", 128, 48,
         [&](VectorCanvas& c) {
             // Radius 22 is half the height of 44, so the ends are half circles. The lighter track
             // inside is 36 high, the same as the fill image.
             c.Fill(RectPath(2, 2, 124, 44, 22), Darken(P["panelEdge"], 0.2));
             c.Fill(RectPath(6, 6, 116, 36, 18), Rgba8{255, 255, 255, 200});
         },
         {24, 22, 24, 22});
    emit("UI/ProgressBarFill", 128, 36,
         [&](VectorCanvas& c) {
             // Near white, so that the bar's tint is the colour seen (stage colour, gift yellow).
             c.Fill(RectPath(0, 0, 128, 36, 18),
                    Paint::Linear({0, 0}, {0, 36}, {{0, WHITE}, {1, Rgba8{222, 222, 222, 255}}}));
             // Top and bottom borders of 18 add up to the full height of 36, so only the middle 92
             // columns lie between the borders.
             c.Fill(RectPath(10, 5, 108, 9, 4.5), Rgba8{255, 255, 255, 90});
         },
         {18, 18, 18, 18});

    // --- Icons -------------------------------------------------------------------
    icon("Settings", [](VectorCanvas& c, Rgba8 k) { c.Fill(Cog(64, 64, 50), k, FillRule::EvenOdd); });
    icon("Home", [](VectorCanvas& c, Rgba8 k) {
        // One outline for roof and walls; the step from (74, 108) up to 80 and down again at x =
        // 54 is the door.
        VectorPath roof = PolygonPath({{64, 16},
                                       {116, 62},
                                       {102, 62},
                                       {102, 108},
                                       {74, 108},
                                       {74, 80},
                                       {54, 80},
                                       {54, 108},
                                       {26, 108},
                                       {26, 62},
                                       {12, 62}},
                                      true);
        c.Stroke(roof, k, 8);
        c.Fill(roof, k);
    });
    icon("Close", [](VectorCanvas& c, Rgba8 k) { c.Fill(Cross(64, 64, 42, 22), k); });
    // Shared by the sound icon's shadow and white pass. The arcs run from -45 to 45 degrees, so
    // they open to the right, away from the speaker.
    auto waves = [](VectorCanvas& c, Rgba8 k) {
        c.Stroke(Arc(66, 64, 20, -45, 45), k, 9);
        c.Stroke(Arc(66, 64, 38, -45, 45), k, 9);
    };
    icon("SoundOn", [&](VectorCanvas& c, Rgba8 k) {
        c.Stroke(Speaker(), k, 6);
        c.Fill(Speaker(), k);
        waves(c, k);
    });
    icon("SoundOff", [&](VectorCanvas& c, Rgba8 k) {
        c.Stroke(Speaker(), k, 6);
        c.Fill(Speaker(), k);
        // Takes the place of the waves, far enough right to stay clear of the speaker.
        c.Fill(Cross(94, 64, 18, 10), k);
    });
    icon("MusicOn", [](VectorCanvas& c, Rgba8 k) { c.Fill(Note(), k); });
    icon("MusicOff", [](VectorCanvas& c, Rgba8 k) {
        c.Fill(Note(), k);
        c.Stroke(Line({20, 20}, {110, 110}), Rgba8{0, 0, 0, 0}, 1);
        c.Stroke(Line({18, 18}, {110, 110}), k, 10);
    });
    auto phone = [](VectorCanvas& c, Rgba8 k) {
        // The second box is the screen. The even-odd fill turns it into a hole, so the button
        // behind shows through.
        VectorPath body = RectPath(42, 16, 44, 96, 10);
        body.Append(RectPath(50, 26, 28, 70, 3));
        c.Fill(body, k, FillRule::EvenOdd);
    };
    icon("VibrationOn", [&](VectorCanvas& c, Rgba8 k) {
        phone(c, k);
        for (int s : {-1, 1}) {
            VectorPath z;
            // s mirrors the zigzag about x = 64: it swings between 100 and 108 on the right, 28
            // and 20 on the left, clear of the phone at 42 to 86.
            double x = 64 + s * 36;
            z.MoveTo({x, 36});
            z.LineTo({x + s * 8, 48});
            z.LineTo({x, 60});
            z.LineTo({x + s * 8, 72});
            z.LineTo({x, 84});
            c.Stroke(z, k, 6);
        }
    });
    icon("VibrationOff", [&](VectorCanvas& c, Rgba8 k) {
        phone(c, k);
        c.Stroke(Line({20, 20}, {108, 108}), k, 10);
    });
    icon("Privacy", [](VectorCanvas& c, Rgba8 k) {
        VectorPath s = Shield();
        VectorPath tick;
        tick.MoveTo({44, 64});
        tick.LineTo({58, 78});
        tick.LineTo({86, 48});
        c.Fill(s, k);
        // A fixed colour, since a tick in k would vanish against the shield. It isn't taken from
        // the palette, so a palette change leaves it as it is.
        c.Stroke(tick, Rgba8{76, 182, 232, 255}, 11);
    });
    icon("Levels", [](VectorCanvas& c, Rgba8 k) {
        // Cells of 24 every 30 units run from 22 to 106, which leaves the same margin of 22 on
        // both sides.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) c.Fill(RectPath(22 + x * 30, 22 + y * 30, 24, 24, 6), k);
    });
    icon("Play", [](VectorCanvas& c, Rgba8 k) {
        VectorPath tri = PolygonPath({{44, 26}, {100, 64}, {44, 102}}, true);
        c.Stroke(tri, k, 12);
        c.Fill(tri, k);
    });
    icon("Next", [](VectorCanvas& c, Rgba8 k) {
        c.Stroke(Line({22, 64}, {96, 64}), k, 16);
        // false leaves the path open, so the stroke draws a chevron with no line across its back.
        // The shaft stops at 96, short of the tip at 106.
        VectorPath head = PolygonPath({{70, 32}, {106, 64}, {70, 96}}, false);
        c.Stroke(head, k, 16, LineCap::Round, LineJoin::Round);
    });
    icon("Video", [](VectorCanvas& c, Rgba8 k) {
        VectorPath film = RectPath(14, 34, 72, 60, 12);
        c.Fill(film, k);
        c.Fill(PolygonPath({{88, 56}, {116, 38}, {116, 90}, {88, 72}}, true), k);
        c.Fill(PolygonPath({{42, 50}, {62, 64}, {42, 78}}, true), Rgba8{255, 122, 89, 255});
    });
    icon("Share", [](VectorCanvas& c, Rgba8 k) {
        // The lines end at the circles' centres, so the circles cover their ends.
        c.Stroke(Line({36, 64}, {90, 34}), k, 9);
        c.Stroke(Line({36, 64}, {90, 94}), k, 9);
        c.Fill(CirclePath(36, 64, 16), k);
        c.Fill(CirclePath(90, 34, 16), k);
        c.Fill(CirclePath(90, 94, 16), k);
    });
    icon("Heart", [](VectorCanvas& c, Rgba8 k) { c.Fill(Heart(64, 62, 44), k); });
    icon("Star", [](VectorCanvas& c, Rgba8 k) {
        VectorPath s = Star(64, 68, 50, 24);
        c.Stroke(s, k, 10);
        c.Fill(s, k);
    });
    icon("Gift", [](VectorCanvas& c, Rgba8 k) {
        c.Fill(RectPath(22, 56, 84, 54, 6), k);
        c.Fill(RectPath(16, 40, 96, 20, 6), k);
        c.Fill(RectPath(58, 40, 12, 70), Rgba8{255, 90, 138, 255});
        // 240 degrees from lower left over the top to lower right; 390 is 30 degrees after a full
        // turn. The gap at the bottom faces the lid.
        c.Stroke(Arc(50, 36, 12, 150, 390), k, 7);
        c.Stroke(Arc(78, 36, 12, 150, 390), k, 7);
    });
    icon("Lock", [](VectorCanvas& c, Rgba8 k) {
        // The shackle's arc ends at x = 42 and 86, where the straight pieces continue down behind
        // the body. The keyhole is cut by the even-odd fill, not painted.
        c.Stroke(Arc(64, 52, 22, 180, 360), k, 12, LineCap::Butt);
        c.Stroke(Line({42, 52}, {42, 62}), k, 12, LineCap::Butt);
        c.Stroke(Line({86, 52}, {86, 62}), k, 12, LineCap::Butt);
        VectorPath body = RectPath(28, 58, 72, 54, 12);
        body.Append(CirclePath(64, 82, 8));
        c.Fill(body, k, FillRule::EvenOdd);
    });
    icon("Back", [](VectorCanvas& c, Rgba8 k) {
        c.Stroke(Line({32, 64}, {104, 64}), k, 16);
        c.Stroke(PolygonPath({{58, 32}, {24, 64}, {58, 96}}, false), k, 16);
    });
    // Written last, once every image has succeeded. The JSON object keeps its keys sorted, so
    // reordering the emit calls doesn't change this file.
    out.WriteJson("UI/Art.json", index);
}

}  // namespace bake
