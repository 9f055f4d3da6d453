/*
 * Expands composite formats such as "{0,8:N2}" into finished text. FormatComposite walks the
 * format once from left to right and hands each item's argument to FormatArgumentText, which picks
 * the integer or the real formatter by the stored type. Decimals are first written with a plain
 * point, and Localise then puts in the culture's separators. A failure at any level comes back as
 * an empty optional, so one bad item discards the whole result. No state is kept between calls.
 */
#include "game/localisation/StringFormat.h"

#include "game/localisation/CultureInfo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace Kestrune::Internationalization {

namespace {

// Alignments and precisions above this are refused, so a typo cannot ask for gigabytes.
constexpr int MAX_WIDTH = 1000;

struct NumberFormat {
    char Kind = 'G'; // G, N, F or D
    // Unset when no digits follow the letter: N and F then show 2 decimals and D adds no zeros. G
    // ignores it either way.
    std::optional<int> Precision;
};

// Reads a letter in either case and an optional count, so "n3" gives N with precision 3. An empty
// text means plain G; an unknown letter gives none.
std::optional<NumberFormat> ParseNumberFormat(std::string_view formatString)
{
    NumberFormat format;
    if (formatString.empty()) return format;
    const char kind = formatString[0] >= 'a' && formatString[0] <= 'z' ? static_cast<char>(formatString[0] - 'a' + 'A') : formatString[0];
    if (kind != 'G' && kind != 'N' && kind != 'F' && kind != 'D') return std::nullopt;
    format.Kind = kind;
    formatString.remove_prefix(1);
    if (formatString.empty()) return format;
    int precision = 0;
    const auto [end, error] = std::from_chars(formatString.data(), formatString.data() + formatString.size(), precision);
    // from_chars accepts a minus sign, so "N-1" is caught only by the range check; comparing the
    // end pointer refuses leftovers as in "N2x".
    if (error != std::errc{} || end != formatString.data() + formatString.size() || precision < 0 || precision > MAX_WIDTH) {
        return std::nullopt;
    }
    format.Precision = precision;
    return format;
}

// Digits of a non-negative integer text with the group separator every three digits.
std::string Group(std::string_view digits, std::string_view separator)
{
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The difference is the number of digits still to be written: "1234567" gets separators
        // before i = 1 and i = 4. The test for i > 0 keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.append(separator);
        grouped.push_back(digits[i]);
    }
    return grouped;
}

// A fixed-point text "1234.5" (no sign) in the culture's notation, grouped if asked.
std::string Localise(std::string_view fixed, const CultureInfo& culture, bool grouped)
{
    // Without a point, find returns npos and substr then takes the whole text, so whole numbers
    // need no separate path.
    const std::size_t point = fixed.find('.');
    const std::string_view whole = fixed.substr(0, point);
    std::string result = grouped ? Group(whole, culture.NumberGroupSeparator) : std::string(whole);
    if (point != std::string_view::npos) {
        result.append(culture.NumberDecimalSeparator);
        result.append(fixed.substr(point + 1));
    }
    return result;
}

template <std::floating_point T>
std::string FixedDigits(T magnitude, int precision)
{
    // 309 whole digits at most for a double, plus the decimals.
    std::string buffer(static_cast<std::size_t>(precision) + 330, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
        std::chars_format::fixed, precision);
    // to_chars writes no terminator; the end pointer alone tells how much of the buffer is text.
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

// The shortest text that reads back as the same value: fixed for exponents from -5 to 14,
// else scientific with an upper-case E and at least two exponent digits ("1E+20").
template <std::floating_point T>
std::string GeneralDigits(T magnitude, const CultureInfo& culture)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits;
    // Dropping the point leaves bare digits whose first one has the weight 10^exponent: 1234.5 is
    // "1.2345e+03", so digits is "12345" and exponent 3.
    for (char c : scientific.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    // atoi takes the leading plus of "+03", which from_chars would refuse; the copy gives it the
    // terminator it needs.
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    if (exponent >= -5 && exponent < 15) {
        std::string fixed;
        if (exponent < 0) {
            // 0.00123 has digits "123" and exponent -3, so two zeros go between the point and the
            // digits.
            fixed.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
            // All digits lie before the point: 1200 has digits "12" and exponent 3, so two zeros
            // fill it up to four places. Zero itself also ends here, as "0".
            fixed = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
        } else {
            // The point falls inside the digits: "12345" with exponent 3 splits after four digits
            // into "1234.5".
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            fixed.append(digits, 0, whole).append(".").append(digits, whole);
        }
        return Localise(fixed, culture, false);
    }
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa.append(".").append(digits, 1);
    std::string text = Localise(mantissa, culture, false);
    text.append(exponent < 0 ? "E-" : "E+");
    // Pads a one-digit exponent, so 1e-7 shows as "1E-07"; an exponent of three digits is written
    // in full.
    if (std::abs(exponent) < 10) text.push_back('0');
    text.append(std::to_string(std::abs(exponent)));
    return text;
}

// Takes sign and magnitude apart so that signed and unsigned arguments share one path.
std::optional<std::string> FormatInteger(bool negative, std::uint64_t magnitude, const NumberFormat& format,
    const CultureInfo& culture)
{
    std::string digits = std::to_string(magnitude);
    std::string body;
    switch (format.Kind) {
    case 'D':
        // The count covers digits only, as the sign is added at the end: -42 with D5 becomes
        // "-00042". A longer number is not cut.
        if (format.Precision && digits.size() < static_cast<std::size_t>(*format.Precision)) {
            digits.insert(0, static_cast<std::size_t>(*format.Precision) - digits.size(), '0');
        }
        body = digits;
        break;
    case 'N':
    case 'F': {
        const int precision = format.Precision.value_or(2);
        std::string fixed = digits;
        // A whole number has no fraction to round, so its decimals are plain zeros: 1234 with N
        // gives "1234.00" before grouping.
        if (precision > 0) fixed.append(".").append(static_cast<std::size_t>(precision), '0');
        body = Localise(fixed, culture, format.Kind == 'N');
        break;
    }
    default:
        body = digits;
        break;
    }
    if (negative && magnitude != 0) body.insert(body.begin(), '-');
    return body;
}

// NaN and the infinities return before the check for D, so they are shown under any valid format,
// while other real numbers refuse D.
template <std::floating_point T>
std::optional<std::string> FormatReal(T value, const NumberFormat& format, const CultureInfo& culture)
{
    if (std::isnan(value)) return std::string("NaN");
    if (std::isinf(value)) return std::string(value < 0 ? "-Infinity" : "Infinity");
    if (format.Kind == 'D') return std::nullopt;
    const T magnitude = std::fabs(value);
    std::string body;
    if (format.Kind == 'G') {
        body = GeneralDigits(magnitude, culture);
    } else {
        body = Localise(FixedDigits(magnitude, format.Precision.value_or(2)), culture, format.Kind == 'N');
    }
    // No minus sign in front of a text that shows only zeros.
    const bool showsZero = body.find_first_of("123456789") == std::string::npos;
    // With F2, -0.004 has the body "0.00" and stays unsigned, while -0.006 becomes "-0.01".
    if (std::signbit(value) && !showsZero) body.insert(body.begin(), '-');
    return body;
}

std::optional<std::string> FormatArgumentText(const FormatArgument& argument, std::string_view formatString,
    const CultureInfo& culture)
{
    return std::visit(
        [&](const auto& value) -> std::optional<std::string> {
            using T = std::decay_t<decltype(value)>;
            // Texts and truth values return before the format string is parsed, so even a
            // malformed one is no failure for them.
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                return std::string(value ? "True" : "False");
            } else {
                const std::optional<NumberFormat> format = ParseNumberFormat(formatString);
                if (!format) return std::nullopt;
                if constexpr (std::is_floating_point_v<T>) {
                    return FormatReal(value, *format, culture);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    // Negating in unsigned arithmetic also works for the lowest 64-bit value,
                    // whose magnitude 9223372036854775808 has no signed counterpart.
                    const std::uint64_t magnitude =
                        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
                    return FormatInteger(value < 0, magnitude, *format, culture);
                } else {
                    return FormatInteger(false, value, *format, culture);
                }
            }
        },
        argument.Get());
}

// Characters, not bytes, decide the padding of a UTF-8 text.
std::size_t CodePoints(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é"
        // counts once. A combining mark counts as a character of its own.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The whole text must be one integer, with spaces allowed around it but no plus sign. On false,
// value may already have been overwritten, as "12x" stores 12 first.
bool ParseInt(std::string_view text, int& value)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

} // namespace

std::optional<std::string> FormatComposite(const CultureInfo& culture, std::string_view format,
    std::span<const FormatArgument> arguments)
{
    std::string result;
    // Only an estimate, with 16 bytes for each argument; the string still grows when the texts are
    // longer.
    result.reserve(format.size() + 16 * arguments.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                result.push_back('}');
                i += 2;
                continue;
            }
            // A single closing brace outside an item makes the format malformed.
            return std::nullopt;
        }
        if (c != '{') {
            result.push_back(c);
            ++i;
            continue;
        }
        // Doubled braces are handled before items, so "{{0}}" gives the literal text "{0}" and
        // uses no argument.
        if (i + 1 < format.size() && format[i + 1] == '{') {
            result.push_back('{');
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so a format string cannot contain one; "{0}}}" is
        // item 0 followed by a literal brace.
        const std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view item = format.substr(i + 1, close - i - 1);
        i = close + 1;

        std::string_view formatString;
        // The colon is split off before the comma is looked for, so a comma in the format string
        // is not taken for an alignment. "{0,8:N2}" leaves "N2" and "0,8", then alignment 8 and
        // index 0.
        if (const std::size_t colon = item.find(':'); colon != std::string_view::npos) {
            formatString = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (const std::size_t comma = item.find(','); comma != std::string_view::npos) {
            if (!ParseInt(item.substr(comma + 1), alignment) || std::abs(alignment) > MAX_WIDTH) return std::nullopt;
            item = item.substr(0, comma);
        }
        int index = 0;
        // An empty item "{}" fails here too, as there is no automatic numbering.
        if (!ParseInt(item, index) || index < 0 || static_cast<std::size_t>(index) >= arguments.size()) {
            return std::nullopt;
        }
        std::optional<std::string> text =
            FormatArgumentText(arguments[static_cast<std::size_t>(index)], formatString, culture);
        if (!text) return std::nullopt;
        const std::size_t width = static_cast<std::size_t>(std::abs(alignment));
        const std::size_t length = CodePoints(*text);
        // The width is a minimum: "1.5" at width 6 gets three spaces, and a longer text is kept
        // whole.
        if (length < width) {
            const std::string padding(width - length, ' ');
            *text = alignment < 0 ? *text + padding : padding + *text;
        }
        result += *text;
    }
    return result;
}

} // namespace Kestrune::Internationalization
