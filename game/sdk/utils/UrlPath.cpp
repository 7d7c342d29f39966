/*
 * Validates and percent-encodes a relative path segment by segment in one pass; any refusal
 * discards the output built so far.
 */
#include "game/sdk/utils/UrlPath.h"

namespace vantor::Utils {

std::optional<std::string> UrlPath::EncodeRelative(std::string_view path) {
    if (path.empty() || path.size() > 2048) return std::nullopt;
    std::string out;
    size_t start = 0;
    // The "<=" lets a trailing slash yield a last, empty segment: for "a/" start reaches 2, the
    // size, and the path is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        // Bytes are read as unsigned so that those from 0x80 up give valid HEX indexes; a space
        // (0x20) becomes "%20".
        for (unsigned char c : seg) {
            if (c < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
            bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '.' || c == '_' || c == '~';
            if (unreserved) {
                out += static_cast<char>(c);
            } else {
                static const char* HEX = "0123456789ABCDEF";
                out += '%';
                out += HEX[c >> 4];
                out += HEX[c & 15];
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace vantor::Utils
