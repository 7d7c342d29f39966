#pragma once
// Encodes a texture to PNG a band of rows at a time, so that a big image is saved over
// several frames instead of in one (the browser build has a single thread to do it on).
// The bytes are the ones Texture2D::EncodeToPNG gives for the same texture: the same
// header, compression level and row filter, the rows in the same order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine::render {

class PngBandEncoder {
public:
    // The texture is held until the encoding ends; it must not change meanwhile.
    explicit PngBandEncoder(std::shared_ptr<const Texture2D> image);
    ~PngBandEncoder();
    PngBandEncoder(const PngBandEncoder&) = delete;
    PngBandEncoder& operator=(const PngBandEncoder&) = delete;

    // Encodes up to `rows` more rows (the file's end with the last); true once the image
    // is done, whether it succeeded or failed.
    bool Encode(int rows);
    bool Done() const { return _done; }
    bool Failed() const { return _done && !_error.empty(); }
    const std::string& Error() const { return _error; }
    int RowsEncoded() const { return _nextRow; }
    // The whole file once Done() without failure; empty before that or after a failure.
    std::vector<uint8_t> TakeBytes();

private:
    void FillRow(int row);
    void Fail(const std::string& why);

    std::shared_ptr<const Texture2D> _image;
    struct Png;
    std::unique_ptr<Png> _png;
    std::vector<uint8_t> _bytes;
    std::vector<uint8_t> _row;
    int _channels = 4;
    int _nextRow = 0;
    bool _done = false;
    std::string _error;
};

}  // namespace engine::render
