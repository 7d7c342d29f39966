#pragma once
// Images that live only within one draw call: a masked run's layer and its coverage, a
// tinted or polygon-clipped sprite's one-pass temporary. Made fresh each time, a large one
// costs pages newly faulted in and zeroed by the system (engine/core/HeapPolicy gives every
// large buffer pages of its own, so that they go back when freed); taken from here
// they reuse the same memory, cleared, and the pool's memory stays what the largest
// draw at a time needed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef union pixman_image pixman_image_t;

namespace engine::render {

class ScratchImages {
    struct Buffer {
        std::unique_ptr<uint32_t[]> words;
        size_t capacity = 0;  // in 32-bit words
    };

public:
    // One image taken from the pool; its memory goes back when the lease ends.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        pixman_image_t* Image() const { return _image; }

    private:
        friend class ScratchImages;
        void Release();
        ScratchImages* _pool = nullptr;
        pixman_image_t* _image = nullptr;
        Buffer _buffer;
    };

    // A `format` image (PIXMAN_a8r8g8b8 or PIXMAN_a8) of width x height (each at least 1),
    // all pixels zero: the same as a new image.
    Lease Take(uint32_t format, int width, int height);
    // Bytes held by free buffers (what the pool keeps between draws).
    size_t FreeBytes() const;

private:
    void GiveBack(Buffer buffer);
    // Draws nest (a run's layer, then a polygon's layer and mask inside it): a few at a time.
    static constexpr size_t MAX_FREE = 6;
    std::vector<Buffer> _free;
};

}  // namespace engine::render
