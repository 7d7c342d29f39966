/*
 * Reads the two colours that paint is seen against from the content files and tells which of them
 * a given paint colour stands out from least.
 */
#include "tools/bake/Surfaces.h"

#include <nlohmann/json.hpp>

#include "tools/bake/Files.h"

namespace bake {

bool LoadPaintSurfaces(const std::filesystem::path& content, PaintSurfaces& out, std::string& error) {
    auto read = [&](const std::filesystem::path& file, const nlohmann::json::json_pointer& at, Rgba8& colour) {
        std::string text;
        if (!ReadText(file, text)) return (error = file.string() + ": cannot read", false);
        // One handler turns malformed JSON, an absent path or a value that is not a string into an
        // error naming the file and path.
        try {
            colour = Hex(nlohmann::json::parse(text).at(at).get<std::string>().c_str());
        } catch (const std::exception& e) {
            return (error = file.string() + " " + at.to_string() + ": " + e.what(), false);
        }
        return true;
    };
    // Stops at the first failure, so `error` describes one file and `out.Canvas` may already be
    // set when the card fails.
    return read(content / "layout" / "gameplay.json", nlohmann::json::json_pointer("/Canvas/Color"), out.Canvas) &&
           read(content / "art.json", nlohmann::json::json_pointer("/palette/card"), out.Card);
}

Contrast WeakestContrast(Rgba8 c, const PaintSurfaces& s) {
    // Distances of 14 to the canvas and 9 to the card return the card with 9; a tie goes to the
    // canvas.
    double canvas = DeltaE2000(c, s.Canvas), card = DeltaE2000(c, s.Card);
    return canvas <= card ? Contrast{"canvas", canvas} : Contrast{"stencil card", card};
}

}  // namespace bake
