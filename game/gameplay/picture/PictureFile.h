#pragma once
// A baked picture file, "Game/Pictures/<id>.json": the picture's name, its canvas size
// and its stages as vector path data in canvas coordinates (top-left origin, y down).
// Read through the engine's checked JSON records: a field of the wrong type is reported
// with the file and the field, and a file that is not a picture is refused, never thrown.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "game/persistence/ExtraColorTypes.h"

namespace Game::Gameplay::Picture {

struct PictureData {
    struct Stage {
        std::vector<std::pair<std::string, bool>> Paths;  // path data, even-odd fill
        engine::Color Color{1, 1, 1, 1};
        ::ExtraColorType ExtraColorType = ::ExtraColorType::White;
    };
    std::string Name;
    double CanvasWidth = 500, CanvasHeight = 650;
    std::vector<Stage> Stages;
};

class PictureFile {
public:
    // The largest baked picture is some 32 KiB.
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;
    // Sides of the canvas in its own units.
    static constexpr double MAX_CANVAS_SIDE = 1e5;

    // "mushroom" or "Game/Pictures/mushroom" -> the resource path "Game/Pictures/mushroom".
    static std::string ResourcePath(const std::string& pictureId);
    // Reads the picture at a resource path (without ".json"); false with `error` naming
    // the file when it is missing, outside the resource folder or not a picture.
    static bool Load(const std::string& resourcePath, PictureData& out, std::string& error);
    // Parses a picture's text. A picture needs a canvas of positive size and at least one
    // stage; mistyped stage fields keep their defaults and are logged as errors.
    static bool Parse(std::string_view fileName, std::string_view text, PictureData& out, std::string& error);
};

}  // namespace Game::Gameplay::Picture
