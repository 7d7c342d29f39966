#pragma once
// Reads the small SVG subset that flat-colour emoji art uses: <svg viewBox>, <g> with
// inherited fill, fill-rule, opacity and transform, <path>, <circle>, <ellipse>, <rect>,
// <polygon>, <polyline>. Anything else that would change the look (strokes and <line>,
// clip paths, gradients, <use>, text, images, CSS) is refused with a message naming the
// file and the reason, never silently dropped.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/vector/VectorShape.h"

namespace engine::vector {

struct SvgDocument {
    ViewBox View;
    std::vector<VectorShape> Shapes;  // paint order, transforms already applied
};

// `name` is used in the error text ("name: reason").
bool ParseSvg(std::string_view text, const std::string& name, SvgDocument& out, std::string& error);
bool LoadSvgFile(const std::filesystem::path& file, SvgDocument& out, std::string& error);

}  // namespace engine::vector
