/*
 * Turns a font name or path into a shared Font and hands out cairo scaled fonts and metrics for
 * it. A request goes through the process-wide cache, then the name lookup, then FreeType, whose
 * face is wrapped in a cairo face. Failures are cached as null too. Sizes are handled later, per
 * Font, in a second cache that the metrics also go through.
 */
#include "engine/render/Font.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine::render {
namespace {

// Initialised on first use. After a failure it stays null, which Get checks before loading a face.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("FreeType could not be initialised");
        return l;
    }();
    return lib;
}

std::map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

// Cairo identifies user data by this key's address, so its contents don't matter.
const cairo_user_data_key_t FACE_KEY{};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

std::string Font::FindFile(const std::string& name) {
    namespace fs = std::filesystem;
    struct Family {
        const char* prefix;
        const char* dir;
        const char* stem;
        const char* ext;
    };
    static const Family families[] = {
        {"League Spartan", "/usr/share/fonts/opentype/league-spartan/", "LeagueSpartan-", ".otf"},
        {"Quicksand", "/usr/share/fonts/truetype/quicksand/", "Quicksand-", ".ttf"},
    };
    if (name == "Material Design Icons")
        return "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";
    for (const Family& f : families) {
        std::string prefix = f.prefix;
        if (name.rfind(prefix, 0) != 0) continue;
        // "Quicksand Bold" leaves " Bold", trimmed to "Bold", giving Quicksand-Bold.ttf; plain
        // "Quicksand" gives Quicksand-Regular.ttf.
        std::string style = name.substr(prefix.size());
        while (!style.empty() && style.front() == ' ') style.erase(0, 1);
        if (style.empty()) style = "Regular";
        std::string path = std::string(f.dir) + f.stem + style + f.ext;
        if (fs::exists(path)) return path;
        // The baked resources carry the game's fonts too (a browser has no system fonts).
        fs::path baked = Resources::Root() / "Fonts" / (std::string(f.stem) + style + f.ext);
        if (fs::exists(baked)) return baked.string();
    }
    return {};
}

std::shared_ptr<Font> Font::Get(const std::string& nameOrPath) {
    auto& cache = Cache();
    if (auto it = cache.find(nameOrPath); it != cache.end()) return it->second;
    std::string path = nameOrPath.find('/') != std::string::npos ? nameOrPath : FindFile(nameOrPath);
    if (path.empty() || !Library()) {
        Log::Error("Font not found: " + nameOrPath);
        // Remembering the failure means a repeated request returns null at once, without another
        // disk search or log line.
        cache[nameOrPath] = nullptr;
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), path.c_str(), 0, &face) != 0) {
        Log::Error("Font could not be loaded: " + path);
        cache[nameOrPath] = nullptr;
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->_path = path;
    font->_face = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo doesn't own the FreeType face. Attached this way, it is released only when the last
    // reference to the cairo face goes, including those held by scaled fonts.
    cairo_font_face_set_user_data(font->_face, &FACE_KEY, face, DoneFace);
    cache[nameOrPath] = font;
    return font;
}

Font::~Font() {
    for (auto& [k, s] : _scaled) cairo_scaled_font_destroy(s);
    if (_face) cairo_font_face_destroy(_face);
}

// The result belongs to this Font: a later call with a new size may empty the cache and drop its
// reference.
cairo_scaled_font_t* Font::Scaled(float size) {
    // Rounds to 1/64 pixel: 12.3 gives 787.2, so key 787 and a real size of 12.296875. The minimum
    // of 1 keeps the matrix invertible for zero or negative sizes.
    int key = std::max(1, int(std::lround(size * 64)));
    if (auto it = _scaled.find(key); it != _scaled.end()) return it->second;
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, key / 64.0, key / 64.0);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(_face, &fm, &ctm, opts);
    cairo_font_options_destroy(opts);
    // Many sizes appear while a label is scaled by a tween; keep the cache bounded.
    if (_scaled.size() > 64) {
        for (auto& [k, s] : _scaled) cairo_scaled_font_destroy(s);
        _scaled.clear();
    }
    _scaled[key] = sf;
    return sf;
}

Font::Metrics Font::GetMetrics(float size) {
    cairo_font_extents_t fe;
    // With the identity CTM the extents are already in pixels.
    cairo_scaled_font_extents(Scaled(size), &fe);
    return {float(fe.ascent), float(fe.descent), float(fe.height)};
}

}  // namespace engine::render
