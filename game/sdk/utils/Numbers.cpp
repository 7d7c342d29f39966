/*
 * Turns optional configuration texts into numbers and reports failure through a false result and
 * an error text. The two integer functions share one template that checks the digits, then the
 * range of the target width, while the float function narrows what the double function parsed. On
 * failure the output keeps its old value, so a caller can preset a default.
 */
#include "game/sdk/utils/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vantor::Utils {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Quoted(std::string_view s) {
    constexpr size_t MAX = 64;  // outside input: keep log lines short
    std::string q(s.substr(0, MAX));
    if (s.size() > MAX) q += "...";
    return "'" + q + "'";
}

// The digits are parsed at 64-bit width for both target types; the narrower range is enforced
// afterwards by a limit on the magnitude.
template <typename T>
bool ParseInteger(const std::optional<std::string>& text, T& out, std::string& error, const char* typeName) {
    if (!text) {
        error = "Value cannot be null.";
        return false;
    }
    std::string_view s = Trim(*text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Checking the characters first separates the two errors: "12a" is a format error, while a
    // long run of digits is a range error.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) {
        error = "Input string " + Quoted(*text) + " was not in a correct format.";
        return false;
    }
    // Digits as an unsigned magnitude, then the sign, so that the minimum fits.
    uint64_t magnitude = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // A negative number may be one larger in magnitude: for int32_t the limit is 2147483647, or
    // 2147483648 after a minus sign.
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (ec != std::errc() || p != s.data() + s.size() || magnitude > limit) {
        error = std::string("Value ") + Quoted(*text) + " was either too large or too small for an " + typeName + ".";
        return false;
    }
    // Subtracting 1 before the negation and again after it avoids overflow at the minimum:
    // 2147483648 becomes 2147483647, then -2147483647, then -2147483648.
    out = negative ? static_cast<T>(-static_cast<int64_t>(magnitude - 1) - 1) : static_cast<T>(magnitude);
    if (negative && magnitude == 0) out = 0;
    return true;
}

}  // namespace

bool Numbers::TryParseInt32(const std::optional<std::string>& text, int32_t& out, std::string& error) {
    return ParseInteger<int32_t>(text, out, error, "Int32");
}

bool Numbers::TryParseInt64(const std::optional<std::string>& text, int64_t& out, std::string& error) {
    return ParseInteger<int64_t>(text, out, error, "Int64");
}

bool Numbers::TryParseDouble(const std::optional<std::string>& text, double& out, std::string& error) {
    if (!text) {
        error = "Value cannot be null.";
        return false;
    }
    std::string_view s = Trim(*text);
    // std::from_chars does not accept a leading plus sign, so it is removed here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // std::from_chars also reads "inf" and "nan"; the character filter refuses such words. A value
    // beyond double, such as "1e999", fails through ec and gets the same format error.
    bool plain = s.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
    if (s.empty() || !plain || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
        error = "Input string " + Quoted(*text) + " was not in a correct format.";
        return false;
    }
    out = v;
    return true;
}

bool Numbers::TryParseFloat(const std::optional<std::string>& text, float& out, std::string& error) {
    double d = 0;
    if (!TryParseDouble(text, d, error)) return false;
    // The range is tested while the value is still a double, because converting one too large for
    // float is undefined. "1e39" is refused here.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        error = "Value " + Quoted(*text) + " was either too large or too small for a Single.";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

}  // namespace vantor::Utils
