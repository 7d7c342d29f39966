#pragma once
// How every PNG this engine writes is made: libpng writing into a byte vector with one
// header, compression level and row filter, so that the whole-image encoder
// (Texture2D::EncodeToPNG) and the band encoder (PngBandEncoder) give the same bytes.
//
// libpng reports an error by a longjmp to the last setjmp. Each function here calls
// setjmp and holds no C++ object to destroy: a longjmp would skip a destructor, and the
// web build's WebAssembly exceptions and emscripten's setjmp cannot share a function.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render::png_writer {

// A write struct whose errors land in `*error` (which must outlive it); null when libpng
// cannot make one.
png_structp Create(std::string* error);

// The header: 8-bit RGB or RGBA, not interlaced, written into `out`.
bool WriteHeader(png_structp png, png_infop info, std::vector<uint8_t>* out, int width, int height, bool rgb);
bool WriteRow(png_structp png, png_bytep row);
bool WriteRows(png_structp png, png_bytep* rows);
bool WriteEnd(png_structp png);

}  // namespace engine::render::png_writer
