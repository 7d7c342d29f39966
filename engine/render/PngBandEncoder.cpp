/*
 * Compresses a texture into an in-memory PNG over repeated calls. The constructor sizes the row
 * buffer and writes the header; Encode then fills that buffer row by row for libpng and writes the
 * file's end after the last row. A failure at any step goes through Fail, which also marks the
 * work done, so a caller can loop until Encode returns true and then check Failed.
 */
#include "engine/render/PngBandEncoder.h"

#include "engine/core/FrameTrace.h"
#include "engine/render/PngWriter.h"

namespace engine::render {

struct PngBandEncoder::Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Png() {
        if (png) png_destroy_write_struct(&png, &info);
    }
};

PngBandEncoder::PngBandEncoder(std::shared_ptr<const Texture2D> image) : _image(std::move(image)) {
    if (!_image || _image->Width() <= 0 || _image->Height() <= 0) {
        Fail("no image to encode");
        return;
    }
    const bool rgb = _image->Format() == TextureFormat::RGB8;
    _channels = rgb ? 3 : 4;
    _row.resize(size_t(_image->Width()) * _channels);
    _png = std::make_unique<Png>();
    _png->png = png_writer::Create(&_error);
    if (!_png->png) {
        Fail("cannot start a PNG encoder");
        return;
    }
    _png->info = png_create_info_struct(_png->png);
    if (!_png->info || !png_writer::WriteHeader(_png->png, _png->info, &_bytes, _image->Width(), _image->Height(), rgb))
        Fail(_error.empty() ? "bad PNG header" : _error);
}

// Defined here, where Png is complete, as unique_ptr needs the full type to delete it.
PngBandEncoder::~PngBandEncoder() = default;

void PngBandEncoder::Fail(const std::string& why) {
    // The text must not stay empty: once done, Failed tells failure from success by it alone.
    _error = why.empty() ? "PNG encoding failed" : why;
    _done = true;
    _bytes.clear();
    _png.reset();
}

// The row as EncodeToPNG writes it: straight colour, the top row first. A photograph
// keeps only its published (premultiplied, top row first) pixels, undone here with the
// same rounding as the texture's own read-back; anything else is read through GetPixel32.
void PngBandEncoder::FillRow(int row) {
    const Texture2D& t = *_image;
    const int w = t.Width(), h = t.Height();
    const auto published = t.PublishedPixels();
    const bool fromPublished = !t.IsReadable() && published.size() == size_t(w) * h;
    for (int x = 0; x < w; ++x) {
        // Published rows already run from the top, while GetPixel32 counts from the bottom: with h
        // = 4, row 0 reads y = 3.
        const Color32 c = fromPublished ? Unpremultiply(published[size_t(row) * w + x]) : t.GetPixel32(x, h - 1 - row);
        uint8_t* out = &_row[size_t(x) * _channels];
        out[0] = c.r, out[1] = c.g, out[2] = c.b;
        if (_channels == 4) out[3] = c.a;
    }
}

bool PngBandEncoder::Encode(int rows) {
    if (_done) return true;
    FrameTrace::Scope mark("PNG encode (band)");
    const int h = _image->Height();
    // _nextRow carries over between calls: 10 rows in bands of 4 take three calls (4, 4, 2), the
    // third also writing the end.
    for (int n = 0; n < rows && _nextRow < h; ++n, ++_nextRow) {
        FillRow(_nextRow);
        if (!png_writer::WriteRow(_png->png, _row.data())) {
            Fail(_error);
            return true;
        }
    }
    if (_nextRow < h) return false;
    if (!png_writer::WriteEnd(_png->png)) {
        Fail(_error);
        return true;
    }
    _png.reset();
    _done = true;
    return true;
}

std::vector<uint8_t> PngBandEncoder::TakeBytes() {
    if (!_done || Failed()) return {};
    // Moves the buffer out, so a second call returns an empty vector.
    return std::move(_bytes);
}

}  // namespace engine::render
