#pragma once
// How libpng reports to this engine, reading or writing: an error's text goes into the
// std::string given as the struct's error pointer (when there is one) and the call
// longjmps back to its setjmp; warnings are not reported.
#include <png.h>

#include <string>

namespace engine::render {

[[noreturn]] inline void PngError(png_structp png, png_const_charp msg) {
    if (auto* err = static_cast<std::string*>(png_get_error_ptr(png))) *err = msg;
    png_longjmp(png, 1);
}
inline void PngWarning(png_structp, png_const_charp) {}

}  // namespace engine::render
