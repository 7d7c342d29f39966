#pragma once
// Floating-point std::to_chars and std::from_chars, which the web toolchain's libc++
// (emscripten 3.1.6) declares nowhere. Force-included into the web build only; natively
// the standard library has them and this header adds nothing. Same contract: from_chars
// takes no leading blanks or '+', to_chars writes the shortest text that reads back.
#include <charconv>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {
namespace stencil_compat {

template <typename T>
to_chars_result ToChars(char* first, char* last, T value, int maxPrecision) {
    char buf[40];
    int n = 0;
    for (int p = 1; p <= maxPrecision; ++p) {
        n = snprintf(buf, sizeof buf, "%.*g", p, static_cast<double>(value));
        if (static_cast<T>(strtod(buf, nullptr)) == value || value != value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc()};
}

template <typename T>
from_chars_result FromChars(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r')
        return {first, errc::invalid_argument};
    const char* digits = *first == '-' ? first + 1 : first;
    // Hexadecimal text is no general-format number: only its leading 0 is read.
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        value = *first == '-' ? static_cast<T>(-0.0) : static_cast<T>(0);
        return {digits + 1, errc()};
    }
    string text(first, last);
    char* end = nullptr;
    errno = 0;
    double v = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    bool tooBigForFloat = sizeof(T) < sizeof(double) && !isinf(v) && fabs(v) > FLT_MAX;
    if (errno == ERANGE || tooBigForFloat) return {stop, errc::result_out_of_range};
    value = static_cast<T>(v);
    return {stop, errc()};
}

}  // namespace stencil_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
    return stencil_compat::ToChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return stencil_compat::ToChars(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return stencil_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return stencil_compat::FromChars(first, last, value);
}

}  // namespace std
#endif
