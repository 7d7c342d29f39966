#pragma once
// Turns a file path from the remote configuration into a URL path below a base address.
// The path is outside input: it may only name a file beneath the base, so a leading
// "/", "\", empty, "." or ".." segments, and control characters are refused, and every
// character outside the unreserved set is percent-encoded (a "?", "#", "%" or ":" in a
// name stays part of the name).
#include <optional>
#include <string>
#include <string_view>

namespace vantor::Utils {

class UrlPath {
public:
    static std::optional<std::string> EncodeRelative(std::string_view path);
};

}  // namespace vantor::Utils
