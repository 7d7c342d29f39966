#pragma once
// A font face loaded through FreeType for cairo. Faces are loaded once and kept; cairo's
// scaled fonts (one per size, cached here) keep the rendered glyphs.
#include <map>
#include <memory>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace engine::render {

class Font {
public:
    ~Font();
    // A font by file path, or by family name with an optional style ("Quicksand",
    // "Quicksand Bold", "League Spartan SemiBold", "Material Design Icons"). Null with an
    // error line when it cannot be loaded.
    static std::shared_ptr<Font> Get(const std::string& nameOrPath);
    // The file a family name stands for, or "" when unknown.
    static std::string FindFile(const std::string& name);

    const std::string& Path() const { return _path; }
    cairo_font_face_t* Face() const { return _face; }
    // A scaled font of `size` pixels (cached per size).
    cairo_scaled_font_t* Scaled(float size);

    struct Metrics {
        float ascent, descent, lineHeight;
    };
    Metrics GetMetrics(float size);

private:
    Font() = default;
    std::string _path;
    cairo_font_face_t* _face = nullptr;
    std::map<int, cairo_scaled_font_t*> _scaled;  // key: size in 1/64 pixels
};

}  // namespace engine::render
