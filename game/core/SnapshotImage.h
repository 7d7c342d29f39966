#pragma once
// A finished level's snapshot read back from its PNG file: straight RGBA8 pixels, rows
// from the top, with the rectangle and pivot of the image that shows it. The level
// select turns it into a sprite once the renderer's textures are available to it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Game::Core {

struct SnapshotImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // Width * Height * 4
    engine::Vector2 RectPosition{0, 0};
    engine::Vector2 RectSize{0, 0};
    engine::Vector2 Pivot{0.5f, 0.5f};

    // Null with `error` set when the file is missing or not a readable PNG.
    static std::shared_ptr<SnapshotImage> LoadPng(const std::filesystem::path& file, std::string& error);
};

}  // namespace Game::Core
