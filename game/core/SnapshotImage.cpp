/*
 * Decodes a PNG file into an RGBA pixel buffer with libpng's simplified API. The whole file is
 * read into memory, the header is parsed and its size checked, and then the pixels are decoded; a
 * failure at one of these steps sets error and gives null.
 */
#include "game/core/SnapshotImage.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace Game::Core {
namespace {

// Snapshots are 666 x 866; this bound only stops a damaged header from asking for
// gigabytes.
constexpr uint32_t MAX_SIDE = 8192;

}  // namespace

std::shared_ptr<SnapshotImage> SnapshotImage::LoadPng(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = file.filename().string() + " is not a PNG image: " + image.message;
        png_image_free(&image);
        return nullptr;
    }
    // Checked before the pixel buffer is sized from these header values.
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE || image.height > MAX_SIDE) {
        error = file.filename().string() + " has an unusable size";
        png_image_free(&image);
        return nullptr;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it, and before the
    // finishing read, which converts to it: 666 x 866 gives 666 * 866 * 4 = 2307024 bytes.
    image.format = PNG_FORMAT_RGBA;
    auto out = std::make_shared<SnapshotImage>();
    out->Width = static_cast<int>(image.width);
    out->Height = static_cast<int>(image.height);
    out->Pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first.
    if (!png_image_finish_read(&image, nullptr, out->Pixels.data(), 0, nullptr)) {
        error = file.filename().string() + " is damaged: " + image.message;
        png_image_free(&image);
        return nullptr;
    }
    out->RectSize = {static_cast<float>(out->Width), static_cast<float>(out->Height)};
    return out;
}

}  // namespace Game::Core
