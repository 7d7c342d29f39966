#pragma once
// The smallest PNG that claims a w x h RGBA image: a valid header and an empty zlib
// stream, 65 bytes whatever the size it claims. Decoders that trust the header
// allocate the whole image before finding there are no rows.
#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> ClaimingPng(uint32_t w, uint32_t h) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t n = uint32_t(data.size());
        for (int s : {24, 16, 8, 0}) png.push_back(uint8_t(n >> s));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        uint32_t c = 0xFFFFFFFFu;
        for (uint8_t b : body) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        c = ~c;
        png.insert(png.end(), body.begin(), body.end());
        for (int s : {24, 16, 8, 0}) png.push_back(uint8_t(c >> s));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int s : {24, 16, 8, 0}) ihdr.push_back(uint8_t(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

}  // namespace testsupport
