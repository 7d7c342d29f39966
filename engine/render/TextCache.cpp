/*
 * Finds rasterised text by a key built from its content, layout and pixel size, and renders it on
 * a miss. Get stamps the entry with the current frame, and Trim sorts by that stamp. The returned
 * reference belongs to the cache: a later Get may drop the texture.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/TextDraw.h"

namespace engine::render {

const Texture2D& TextCache::Get(const std::string& text, const TextStyle& st, int w, int h, size_t budget) {
    // Size counts in steps of 1/64. Colour is left out because the texture is a white shape, so
    // labels differing only in colour share it.
    std::string key = text + '\x1f' + st.font + '\x1f' + std::to_string(int(st.size * 64)) + '\x1f' +
                      std::to_string(w) + 'x' + std::to_string(h) + char('0' + int(st.alignH)) +
                      char('0' + int(st.alignV)) + char('0' + st.wrap) + std::to_string(st.lineSpacing);
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        auto texture = TextDraw::RenderToTexture(text, st, w, h);
        const size_t bytes = size_t(Texture2D::COVERAGE_STRIDE(texture->Width())) * texture->Height();
        // Room for the new one first.
        Trim(budget > bytes ? budget - bytes : 0);
        found = _entries.emplace(key, Entry{std::move(texture), 0, bytes}).first;
        _bytes += bytes;
    }
    found->second.lastFrame = Time::FrameCount();
    return *found->second.texture;
}

void TextCache::Trim(size_t budget) {
    if (_bytes <= budget) return;
    std::vector<std::pair<int64_t, const std::string*>> byAge;
    byAge.reserve(_entries.size());
    for (auto& [key, e] : _entries) byAge.emplace_back(e.lastFrame, &key);
    std::sort(byAge.begin(), byAge.end());
    // Down to three quarters, so that trimming is not needed again at once.
    for (auto& [frame, key] : byAge) {
        // With a budget of 1000 bytes, trimming starts above 1000 and stops at 750 or less.
        if (_bytes <= budget / 4 * 3) break;
        auto it = _entries.find(*key);
        _bytes -= it->second.bytes;
        _entries.erase(it);
    }
}

}  // namespace engine::render
