#pragma once
// Locale-independent conversions of configuration texts, with a description of the
// failure for the log. Integers: optional white space around an optional sign and
// decimal digits, within the target width. Decimals: the same with an optional fraction
// and exponent ("2", "0.5", "-1e3").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::Utils {

class Numbers {
public:
    static bool TryParseInt32(const std::optional<std::string>& text, int32_t& out, std::string& error);
    static bool TryParseInt64(const std::optional<std::string>& text, int64_t& out, std::string& error);
    static bool TryParseDouble(const std::optional<std::string>& text, double& out, std::string& error);
    static bool TryParseFloat(const std::optional<std::string>& text, float& out, std::string& error);
};

}  // namespace vantor::Utils
