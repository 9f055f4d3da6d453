// Floating-point text conversions with the contract of std::to_chars and std::from_chars,
// built on the C library's snprintf and strtod in the "C" locale. The browser toolchain's C++
// library converts integers only; its <charconv> (cmake/web/include) adds these as the std
// overloads there. Kept apart from that wrapper so the host's tests can compare the two.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace lurv_float_chars {

template <typename T> inline T Parse(const char* text, char** end)
{
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, end);
    else if constexpr (sizeof(T) == sizeof(double)) return std::strtod(text, end);
    else return std::strtold(text, end);
}

// printf with `precision` into a fixed buffer; false when it does not fit.
template <typename T> inline bool Print(std::string& out, char conversion, int precision, T value)
{
    char format[8] = {'%', '.', '*', 0, 0, 0};
    if constexpr (sizeof(T) > sizeof(double)) {
        format[3] = 'L';
        format[4] = conversion;
    } else {
        format[3] = conversion;
    }
    char buffer[1100];
    const int n = sizeof(T) > sizeof(double) ? std::snprintf(buffer, sizeof buffer, format, precision, (long double)value)
                                             : std::snprintf(buffer, sizeof buffer, format, precision, (double)value);
    if (n < 0 || n >= int(sizeof buffer)) return false;
    out.assign(buffer, std::size_t(n));
    return true;
}

inline std::to_chars_result Copy(char* first, char* last, const std::string& text)
{
    if (std::ptrdiff_t(text.size()) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

inline char Conversion(std::chars_format fmt)
{
    switch (fmt) {
    case std::chars_format::scientific: return 'e';
    case std::chars_format::fixed: return 'f';
    case std::chars_format::hex: return 'a';
    default: return 'g';
    }
}

// Hex output carries no 0x prefix.
inline void DropHexPrefix(std::string& text)
{
    const std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.compare(at, 2, "0x") == 0) text.erase(at, 2);
}

template <typename T> inline std::to_chars_result WithPrecision(char* first, char* last, T value, std::chars_format fmt, int precision)
{
    if (precision < 0) precision = 6;
    std::string text;
    if (!Print(text, Conversion(fmt), precision, value)) return {last, std::errc::value_too_large};
    if (fmt == std::chars_format::hex) DropHexPrefix(text);
    return Copy(first, last, text);
}

// The shortest text that reads back as `value`: the fewest significant digits that round-trip,
// written in scientific or fixed notation as asked; with no format, the shorter of the two
// (fixed on a tie).
template <typename T> inline std::to_chars_result Shortest(char* first, char* last, T value, std::chars_format fmt, bool plain)
{
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
        return Copy(first, last, text);
    }
    if (fmt == std::chars_format::hex) {
        std::string hex;
        for (int precision = 0; precision < 40; ++precision) {
            if (!Print(hex, 'a', precision, value)) break;
            if (Parse<T>(hex.c_str(), nullptr) == value) break;
        }
        DropHexPrefix(hex);
        return Copy(first, last, hex);
    }
    std::string scientific;
    int digits = 1;
    for (; digits <= 40; ++digits) {
        if (!Print(scientific, 'e', digits - 1, value)) return {last, std::errc::value_too_large};
        if (Parse<T>(scientific.c_str(), nullptr) == value) break;
    }
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    std::string fixed;
    const int decimals = std::max(0, digits - 1 - exponent);
    if (!Print(fixed, 'f', decimals, value)) fixed.clear();
    if (fmt == std::chars_format::scientific) text = scientific;
    else if (fmt == std::chars_format::fixed) text = fixed;
    else if (plain) text = (!fixed.empty() && fixed.size() <= scientific.size()) ? fixed : scientific;
    // General: as %g with its default precision chooses (scientific below 1e-4 and from 1e6
    // on), with the digits that round-trip.
    else text = (exponent < -4 || exponent >= 6) ? scientific : fixed;
    if (text.empty()) return {last, std::errc::value_too_large};
    return Copy(first, last, text);
}

template <typename T> inline std::from_chars_result ParseChars(const char* first, const char* last, T& value, std::chars_format fmt)
{
    // Unlike strtod, from_chars takes no leading space or plus sign, reads hex digits only when
    // asked to (and then with no 0x prefix), and reads decimal "0x1" as 0 followed by x1.
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' || *first == '\v'
        || *first == '\f' || *first == '+')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    if (text.size() > sign && (text[sign] == ' ' || text[sign] == '+')) return {first, std::errc::invalid_argument};
    std::size_t prefix = 0;
    if (fmt == std::chars_format::hex) {
        text.insert(sign, "0x");
        prefix = 2;
    } else if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
        text.resize(sign + 1);
    }
    if (fmt == std::chars_format::fixed) {
        // No exponent in fixed notation.
        const std::size_t e = text.find_first_of("eE");
        if (e != std::string::npos) text.resize(e);
    }
    errno = 0;
    char* end = nullptr;
    const T parsed = Parse<T>(text.c_str(), &end);
    const std::ptrdiff_t used = (end - text.c_str()) - std::ptrdiff_t(prefix);
    if (end == text.c_str() || used <= std::ptrdiff_t(sign)) return {first, std::errc::invalid_argument};
    if (fmt == std::chars_format::scientific) {
        const std::string read(first, std::size_t(used));
        if (read.find_first_of("eE") == std::string::npos && std::isfinite(parsed))
            return {first, std::errc::invalid_argument};
    }
    if (errno == ERANGE && (parsed == T(0) || std::isinf(parsed))) return {first + used, std::errc::result_out_of_range};
    value = parsed;
    return {first + used, std::errc()};
}

} // namespace lurv_float_chars
