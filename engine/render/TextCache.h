#pragma once
// Rasterised text by content and pixel size, owned by a render system. A label that
// grows or shrinks (a pop-in, a punch) is drawn at a new pixel size every frame, so the
// cache is held to a byte budget, the least recently drawn going first.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/TextStyle.h"
#include "engine/render/Texture2D.h"

namespace engine::render {

class TextCache {
public:
    // The text laid out in a box of w x h pixels, rasterised once while it is drawn.
    const Texture2D& Get(const std::string& text, const TextStyle& style, int w, int h, size_t budget);
    size_t Bytes() const { return _bytes; }
    // Text may hold a sixteenth of what the compositor's transformed copies may: a quarter
    // of their pixels, kept as coverage (a byte a pixel, where the copies take four).
    static size_t BudgetFor(size_t compositorBudget) { return compositorBudget / 16; }

private:
    struct Entry {
        std::shared_ptr<Texture2D> texture;
        int64_t lastFrame;
        size_t bytes;
    };
    // Drops the least recently drawn entries until the cache holds at most `budget`.
    void Trim(size_t budget);
    std::unordered_map<std::string, Entry> _entries;
    size_t _bytes = 0;
};

}  // namespace engine::render
