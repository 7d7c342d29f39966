/*
 * Drives one libpng write struct through a whole PNG. After Create, WriteHeader must come first,
 * as it sets the output and format; then WriteRow once per image row, or WriteRows for them all,
 * and WriteEnd last. Each step sets its own jump point, because the previous one is dead once its
 * function has returned, and a libpng error comes back as false.
 */
#include "engine/render/PngWriter.h"

#include "engine/render/PngErrors.h"

namespace engine::render::png_writer {

namespace {

// Appends, so bytes already in the vector stay in front of the PNG.
void Write(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void Flush(png_structp) {}

}  // namespace

png_structp Create(std::string* error) {
    return png_create_write_struct(PNG_LIBPNG_VER_STRING, error, PngError, PngWarning);
}

bool WriteHeader(png_structp png, png_infop info, std::vector<uint8_t>* out, int width, int height, bool rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, Write, Flush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    // One row filter (Sub): libpng's trying all five on every row tripled the encoding
    // time for a few % of size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    return true;
}

bool WriteRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

// Needs one row pointer for each row of the height given to WriteHeader.
bool WriteRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_image(png, rows);
    return true;
}

bool WriteEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, nullptr);
    return true;
}

}  // namespace engine::render::png_writer
