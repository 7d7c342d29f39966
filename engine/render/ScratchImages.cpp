/*
 * Lends out zeroed pixman images whose memory is recycled between draws. Take picks or allocates a
 * buffer and wraps it in an image; the Lease owns both, and when it ends the buffer returns
 * through GiveBack. A lease keeps a plain pointer to its pool, so the pool must outlive it and
 * stay at the same address.
 */
#include "engine/render/ScratchImages.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace engine::render {

ScratchImages::Lease::Lease(Lease&& other) noexcept { *this = std::move(other); }

ScratchImages::Lease& ScratchImages::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        Release();
        _pool = other._pool;
        _image = other._image;
        _buffer = std::move(other._buffer);
        other._pool = nullptr;
        other._image = nullptr;
        // Moving the buffer empties its pointer but only copies the capacity, so that is reset by
        // hand.
        other._buffer.capacity = 0;
    }
    return *this;
}

ScratchImages::Lease::~Lease() { Release(); }

void ScratchImages::Lease::Release() {
    // The image points into the buffer, so it is released before the memory goes back to be lent
    // again.
    if (_image) pixman_image_unref(_image);
    _image = nullptr;
    if (_pool && _buffer.words) _pool->GiveBack(std::move(_buffer));
    _pool = nullptr;
    _buffer = {};
}

ScratchImages::Lease ScratchImages::Take(uint32_t format, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const auto code = pixman_format_code_t(format);
    // Rows are rounded up to whole 32-bit words: an a8 image 5 wide takes 8 bytes a row, so 3 rows
    // need 6 words.
    const int stride = ((width * PIXMAN_FORMAT_BPP(code) / 8) + 3) & ~3;
    const size_t words = size_t(stride / 4) * size_t(height);
    // The smallest free buffer that holds it; when none does, the largest makes way for a
    // bigger one, so that the pool does not keep both.
    auto fit = _free.end();
    for (auto it = _free.begin(); it != _free.end(); ++it)
        if (it->capacity >= words && (fit == _free.end() || it->capacity < fit->capacity)) fit = it;
    Lease lease;
    lease._pool = this;
    if (fit != _free.end()) {
        lease._buffer = std::move(*fit);
        _free.erase(fit);
    } else {
        if (!_free.empty())
            _free.erase(std::max_element(_free.begin(), _free.end(),
                                         [](const Buffer& a, const Buffer& b) { return a.capacity < b.capacity; }));
        lease._buffer = {std::unique_ptr<uint32_t[]>(new uint32_t[words]), words};
    }
    // Needed for both paths: a reused buffer holds old pixels and a new one is uninitialised. Only
    // the words this image uses are cleared, not the whole capacity.
    std::memset(lease._buffer.words.get(), 0, words * 4);
    lease._image = pixman_image_create_bits(code, width, height, lease._buffer.words.get(), stride);
    return lease;
}

size_t ScratchImages::FreeBytes() const {
    size_t bytes = 0;
    for (const Buffer& b : _free) bytes += b.capacity * 4;
    return bytes;
}

void ScratchImages::GiveBack(Buffer buffer) {
    // Past MAX_FREE the smallest buffer goes, which may be the one just returned.
    _free.push_back(std::move(buffer));
    if (_free.size() > MAX_FREE)
        _free.erase(std::min_element(_free.begin(), _free.end(),
                                     [](const Buffer& a, const Buffer& b) { return a.capacity < b.capacity; }));
}

}  // namespace engine::render
