/*
 * Turns a flat-colour SVG into a short list of paintable stages, and renders, saves and reloads
 * the result. BuildPicture fits the drawing to the canvas, groups shapes into colour runs, then
 * removes or merges stages until none is too small. Coarse masks tell it which stages may change
 * places in the paint order without altering the look, while GridCoverage supplies the cell counts
 * that decide size. Contrast and stage count are checked only on the merged result, after which
 * families and difficulty are assigned.
 */
#include "tools/bake/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bake {

using namespace engine::vector;

namespace {

constexpr int MASK_W = 100, MASK_H = 130;  // overlap tests, finer than the grid

// Rasterises the shapes into one byte per mask pixel, 1 where alpha reaches 64, about a quarter
// covered. Fainter edge contact therefore doesn't count as overlap. Each pixel spans 5 x 5 canvas
// units.
std::vector<uint8_t> Mask(const std::vector<StageShape>& shapes) {
    VectorCanvas c(MASK_W, MASK_H);
    c.SetTransform(Affine::Scale(MASK_W / CANVAS_WIDTH, MASK_H / CANVAS_HEIGHT));
    for (const StageShape& s : shapes) c.Fill(s.Path, Rgba8{255, 255, 255, 255}, s.Rule);
    PixelBuffer px = c.Pixels();
    std::vector<uint8_t> m(MASK_W * MASK_H);
    for (size_t i = 0; i < m.size(); ++i) m[i] = px.Pixels[i * 4 + 3] >= 64 ? 1 : 0;
    return m;
}

bool Overlap(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] && b[i]) return true;
    return false;
}

int Area(const std::vector<uint8_t>& m) { return static_cast<int>(std::count(m.begin(), m.end(), 1)); }

// M must always describe S.Shapes, since the move tests look only at the mask. MergeInto updates
// both together.
struct Work {
    Stage S;
    std::vector<uint8_t> M;
};

// Moving stage k into stage j's place keeps the look when k overlaps nothing painted between them.
bool SafeMove(const std::vector<Work>& w, size_t k, size_t j) {
    // Both end stages are left out of the test: moving 4 to 1 checks 2 and 3, and neighbours have
    // nothing between them to check.
    size_t lo = std::min(k, j) + 1, hi = std::max(k, j);
    for (size_t i = lo; i < hi; ++i)
        if (Overlap(w[k].M, w[i].M)) return false;
    return true;
}

bool OverlapsEarlier(const std::vector<Work>& w, size_t k) {
    for (size_t i = 0; i < k; ++i)
        if (Overlap(w[k].M, w[i].M)) return true;
    return false;
}

std::string Fixed1(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

// Joins stage k to stage j and erases k, so indexes above k shift down and callers must start
// their scans again. The references to both stages are finished with before the erase.
void MergeInto(std::vector<Work>& w, size_t k, size_t j, bool keepOwnColor) {
    Work& dst = w[j];
    Work& src = w[k];
    // Shapes keep their relative paint order: those of a later stage go on top, those of an
    // earlier one underneath.
    if (k > j)
        dst.S.Shapes.insert(dst.S.Shapes.end(), src.S.Shapes.begin(), src.S.Shapes.end());
    else
        dst.S.Shapes.insert(dst.S.Shapes.begin(), src.S.Shapes.begin(), src.S.Shapes.end());
    // The areas must be compared before the masks are combined below, or dst would already include
    // src. On a tie dst keeps its colour.
    if (keepOwnColor && Area(src.M) > Area(dst.M)) dst.S.Color = src.S.Color;
    for (size_t i = 0; i < dst.M.size(); ++i) dst.M[i] |= src.M[i];
    // Counted afresh from the shapes, because adding the two counts would count cells covered by
    // both stages twice.
    dst.S.GridPixels = GridCoverage(dst.S.Shapes);
    w.erase(w.begin() + static_cast<std::ptrdiff_t>(k));
}

}  // namespace

// Only alpha is read back, so the fill colour has no effect on the count. A cell spans 10 x 10
// canvas units and counts only at full alpha; a half-covered edge cell does not.
int GridCoverage(const std::vector<StageShape>& shapes) {
    VectorCanvas c(GRID_WIDTH, GRID_HEIGHT);
    c.SetTransform(Affine::Scale(GRID_WIDTH / CANVAS_WIDTH, GRID_HEIGHT / CANVAS_HEIGHT));
    for (const StageShape& s : shapes) c.Fill(s.Path, Rgba8{0, 255, 0, 255}, s.Rule);
    PixelBuffer px = c.Pixels();
    int n = 0;
    for (size_t i = 0; i < px.Pixels.size(); i += 4)
        if (px.Pixels[i + 3] == 255) ++n;
    return n;
}

// Writes out only on success; a failure sets reason and leaves out as it was.
bool BuildPicture(const SvgDocument& doc, const std::string& name, const std::string& art,
                  const std::vector<Family>& families, const PictureRules& rules, Picture& out, std::string& reason) {
    Bounds bounds;
    for (const VectorShape& s : doc.Shapes) {
        if (s.Opacity < 1) {
            reason = "semi-transparent shapes cannot be a flat stage";
            return false;
        }
        bounds.Add(FillBounds(s.Path));
    }
    if (doc.Shapes.empty() || bounds.Width() <= 0 || bounds.Height() <= 0) {
        reason = "nothing to paint";
        return false;
    }
    // Centre the picture's own extent on the canvas inside the margin.
    double margin = rules.Margin * CANVAS_WIDTH;
    // The tighter direction sets one scale for both axes, so proportions hold. With the default
    // margin of 30 units the room is 440 x 590, and a 100 x 100 drawing is scaled by 4.4.
    double scale = std::min((CANVAS_WIDTH - 2 * margin) / bounds.Width(),
                            (CANVAS_HEIGHT - 2 * margin) / bounds.Height());
    double cx = (bounds.MinX + bounds.MaxX) / 2, cy = (bounds.MinY + bounds.MaxY) / 2;
    // Applied from right to left: the drawing's centre moves to the origin, is scaled there, then
    // moves to the middle of the canvas.
    Affine toCanvas = Affine::Translate(CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2) * Affine::Scale(scale, scale) *
                      Affine::Translate(-cx, -cy);

    // One stage per run of one fill colour, in paint order.
    std::vector<Work> w;
    // Only consecutive shapes of exactly the same colour share a stage here: red, red, blue, red
    // gives three stages. Similar colours and separated runs are left to the merging loop.
    for (const VectorShape& s : doc.Shapes) {
        StageShape shape{s.Path, s.Rule};
        shape.Path.Transform(toCanvas);
        if (w.empty() || !(w.back().S.Color == s.Color)) {
            w.push_back({});
            w.back().S.Color = s.Color;
        }
        w.back().S.Shapes.push_back(std::move(shape));
    }
    for (Work& x : w) {
        x.M = Mask(x.S.Shapes);
        x.S.GridPixels = GridCoverage(x.S.Shapes);
    }

    // Each pass makes at most one change and then starts over, because erasing shifts the indexes
    // and a merge alters colours and masks. Every change removes one stage, so the loop must end.
    for (;;) {
        bool changed = false;
        // A stage of the canvas's own colour over no earlier paint is the canvas showing
        // through: left unpainted rather than sprayed where nobody could see it.
        for (size_t i = 0; i < w.size() && !changed; ++i)
            if (DeltaE2000(w[i].S.Color, rules.Surfaces.Canvas) < rules.SameAsCanvas && !OverlapsEarlier(w, i)) {
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        // Neighbours that look alike become one stage (no visible step between them).
        for (size_t i = 0; i + 1 < w.size() && !changed; ++i)
            if (DeltaE(w[i].S.Color, w[i + 1].S.Color) < rules.NearColor) {
                MergeInto(w, i + 1, i, true);
                changed = true;
            }
        // Separate runs of the same colour join where nothing painted between them overlaps.
        for (size_t j = 0; j < w.size() && !changed; ++j)
            for (size_t k = j + 2; k < w.size() && !changed; ++k)
                if (DeltaE(w[j].S.Color, w[k].S.Color) < rules.NearColor) {
                    // Tries bringing the later stage down to the earlier one's place first, then
                    // the earlier one up. The two can differ: with one stage between them, it may
                    // overlap the later stage but not the earlier one.
                    if (SafeMove(w, k, j)) {
                        MergeInto(w, k, j, true);
                        changed = true;
                    } else if (SafeMove(w, j, k)) {
                        MergeInto(w, j, k, true);
                        changed = true;
                    }
                }
        // Tiny stages wait until no other rule applies, since a merge with a like-coloured stage
        // may already have made them large enough.
        if (changed) continue;
        // The smallest too-small stage joins the nearest-coloured stage it can move to.
        size_t tiny = w.size();
        // Here tiny equal to w.size() means none was found. Among equally small stages the first
        // is taken.
        for (size_t i = 0; i < w.size(); ++i)
            if (w[i].S.GridPixels < rules.MinPixels && (tiny == w.size() || w[i].S.GridPixels < w[tiny].S.GridPixels))
                tiny = i;
        if (tiny == w.size()) break;
        size_t best = w.size();
        // Starting at the limit makes it exclusive: a stage whose colour differs by DetailColor or
        // more is never chosen, however close by it lies.
        double bestD = rules.DetailColor;
        for (size_t j = 0; j < w.size(); ++j) {
            if (j == tiny) continue;
            double d = DeltaE(w[tiny].S.Color, w[j].S.Color);
            if (d < bestD && SafeMove(w, tiny, j)) {
                bestD = d;
                best = j;
            }
        }
        if (best == w.size()) {
            reason = "stage of colour " + ToHex(w[tiny].S.Color) + " covers " + std::to_string(w[tiny].S.GridPixels) +
                     " cells and has no stage of a near colour to join";
            return false;
        }
        // The receiving stage keeps its colour, so it is the small detail that changes its look.
        MergeInto(w, tiny, best, false);
    }

    // Checked after merging, because a merge can change a stage's colour and a faint stage may
    // have been absorbed by then.
    for (const Work& x : w) {
        Contrast c = WeakestContrast(x.S.Color, rules.Surfaces);
        if (c.DeltaE < rules.VisibleColor) {
            reason = "stage of colour " + ToHex(x.S.Color) + " hardly shows on the " + c.Surface + " (CIEDE2000 " +
                     Fixed1(c.DeltaE) + ", under " + Fixed1(rules.VisibleColor) + ")";
            return false;
        }
    }
    if (static_cast<int>(w.size()) < rules.MinStages || static_cast<int>(w.size()) > rules.MaxStages) {
        reason = std::to_string(w.size()) + " stages (allowed " + std::to_string(rules.MinStages) + " to " +
                 std::to_string(rules.MaxStages) + ")";
        return false;
    }
    Picture p;
    p.Name = name;
    p.Art = art;
    int small = 0;
    for (Work& x : w) {
        // The colour is adjusted before the family is looked up, so that the family matches the
        // colour that is stored.
        x.S.Color = OutsidePureGreen(x.S.Color);
        x.S.Color.A = 255;
        // PictureToJson uses this index on FAMILY_NAMES, so families must be listed in that same
        // order.
        x.S.Family = NearestFamily(x.S.Color, families);
        if (x.S.GridPixels < 150) ++small;
        p.Stages.push_back(std::move(x.S));
    }
    // The stage count dominates and the share of small stages adds at most 1: five stages, two of
    // them under 150 cells, give 5.4. At least one stage is needed for the division, which
    // MinStages has to ensure.
    p.Difficulty = static_cast<double>(p.Stages.size()) +
                   static_cast<double>(small) / static_cast<double>(p.Stages.size());
    out = std::move(p);
    return true;
}

void FillStage(VectorCanvas& canvas, const Stage& stage, const Paint& paint) {
    for (const StageShape& s : stage.Shapes) canvas.Fill(s.Path, paint, s.Rule);
}

// A count beyond the last stage is cut to the number there are, and 0 paints nothing. The axes
// scale separately, so a size not in the 50:65 ratio stretches the picture.
PixelBuffer RenderPicture(const Picture& picture, int width, int height, int stages) {
    VectorCanvas c(width, height);
    c.SetTransform(Affine::Scale(width / CANVAS_WIDTH, height / CANVAS_HEIGHT));
    int n = stages < 0 ? static_cast<int>(picture.Stages.size())
                       : std::min<int>(stages, static_cast<int>(picture.Stages.size()));
    for (int i = 0; i < n; ++i)
        FillStage(c, picture.Stages[static_cast<size_t>(i)], picture.Stages[static_cast<size_t>(i)].Color);
    return c.Pixels();
}

// Difficulty is not written, so a picture read back by PictureFromJson has it at 0.
nlohmann::json PictureToJson(const Picture& picture) {
    nlohmann::json stages = nlohmann::json::array();
    for (const Stage& s : picture.Stages) {
        nlohmann::json paths = nlohmann::json::array();
        for (const StageShape& sh : s.Shapes)
            paths.push_back(
                {{"FillRule", sh.Rule == FillRule::EvenOdd ? "evenodd" : "nonzero"}, {"D", sh.Path.ToPathData(2)}});
        stages.push_back({{"Color", ToHex(s.Color)},
                          {"ExtraColorType", FAMILY_NAMES[static_cast<size_t>(s.Family)]},
                          {"GridPixels", s.GridPixels},
                          {"Paths", paths}});
    }
    return {{"Name", picture.Name},
            {"Art", picture.Art},
            {"Canvas", {static_cast<int>(CANVAS_WIDTH), static_cast<int>(CANVAS_HEIGHT)}},
            {"Stages", stages}};
}

// Builds into a local picture and moves it to out only once everything has parsed. Missing keys
// and wrong types throw inside the JSON library and come back as error text.
bool PictureFromJson(const nlohmann::json& j, Picture& out, std::string& error) {
    try {
        Picture p;
        p.Name = j.at("Name").get<std::string>();
        p.Art = j.at("Art").get<std::string>();
        for (const auto& s : j.at("Stages")) {
            Stage st;
            if (!ParseColor(s.at("Color").get<std::string>(), st.Color)) return (error = "bad stage colour", false);
            std::string fam = s.at("ExtraColorType").get<std::string>();
            auto it = std::find_if(FAMILY_NAMES.begin(), FAMILY_NAMES.end(), [&](const char* n) { return fam == n; });
            if (it == FAMILY_NAMES.end()) return (error = "unknown ExtraColorType " + fam, false);
            st.Family = static_cast<int>(it - FAMILY_NAMES.begin());
            st.GridPixels = s.at("GridPixels").get<int>();
            for (const auto& path : s.at("Paths")) {
                StageShape sh;
                // Any rule text other than "evenodd" is read as nonzero.
                sh.Rule = path.at("FillRule").get<std::string>() == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
                std::string why;
                if (!ParsePathData(path.at("D").get<std::string>(), sh.Path, why))
                    return (error = "bad path data: " + why, false);
                st.Shapes.push_back(std::move(sh));
            }
            p.Stages.push_back(std::move(st));
        }
        out = std::move(p);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace bake
