// The browser build's floating-point to_chars/from_chars (cmake/web/float/FloatChars.h)
// against the host's standard library, which implements the same contract natively.
#include "FloatChars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The mode picks the overload: 0 takes the value alone, 1 adds the format, 2 adds the precision,
// so fmt and precision are ignored below the mode that uses them. The string is built from a
// pointer range because to_chars writes no terminating zero.
template <typename T> std::string Native(T value, int mode, std::chars_format fmt = std::chars_format::general, int precision = 0)
{
    char buffer[1200];
    std::to_chars_result r{};
    if (mode == 0) r = std::to_chars(buffer, buffer + sizeof buffer, value);
    else if (mode == 1) r = std::to_chars(buffer, buffer + sizeof buffer, value, fmt);
    else r = std::to_chars(buffer, buffer + sizeof buffer, value, fmt, precision);
    return std::string(buffer, r.ptr);
}

// Mirrors the modes of Native so that one mode number selects matching calls on both sides. Only
// mode 0 passes true as the last argument, which makes it the counterpart of the overload without
// a format.
template <typename T> std::string Ours(T value, int mode, std::chars_format fmt = std::chars_format::general, int precision = 0)
{
    char buffer[1200];
    std::to_chars_result r{};
    if (mode == 0) r = lurv_float_chars::Shortest(buffer, buffer + sizeof buffer, value, std::chars_format::general, true);
    else if (mode == 1) r = lurv_float_chars::Shortest(buffer, buffer + sizeof buffer, value, fmt, false);
    else r = lurv_float_chars::WithPrecision(buffer, buffer + sizeof buffer, value, fmt, precision);
    // An EXPECT lets the function go on and return its string, where an ASSERT could not be used
    // because the function returns a value.
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

const std::chars_format FORMATS[] = {std::chars_format::general, std::chars_format::scientific, std::chars_format::fixed};

std::vector<double> Samples()
{
    // Chosen for the edges: both zeros, values on either side of a change of notation, the
    // smallest subnormal (5e-324) and the largest finite double.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 100.0, 1e20, 1e21, 1e-4, 1e-5, 123456.0, 1234567.0,
        0.3, 2.0 / 3.0, 1e300, 5e-324, std::numeric_limits<double>::max(), 1.5, 60.0, 0.016666666666666666, 3.14159};
    // The fixed seed repeats the same samples on every run with the same standard library.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    return values;
}

} // namespace

TEST(FloatChars, WritesAsTheStandardLibraryDoes)
{
    for (double value : Samples()) {
        ASSERT_EQ(Ours(value, 0), Native(value, 0)) << value;
        // The shortest digits depend on the type: 0.1f is written as 0.1, while the same value
        // held as a double needs 0.10000000149011612.
        ASSERT_EQ(Ours(float(value), 0), Native(float(value), 0)) << value;
        for (std::chars_format fmt : FORMATS) {
            // Leaves out 1e300 and the largest double, which would have about 300 digits in fixed
            // notation; the precision checks below are skipped with them.
            if (fmt == std::chars_format::fixed && std::abs(value) > 1e200) continue;
            ASSERT_EQ(Ours(value, 1, fmt), Native(value, 1, fmt)) << value << " format " << int(fmt);
            for (int precision : {0, 2, 6, 17})
                ASSERT_EQ(Ours(value, 2, fmt, precision), Native(value, 2, fmt, precision)) << value << " precision " << precision;
        }
    }
}

TEST(FloatChars, ReportsTooSmallABuffer)
{
    // The text 1234.5 needs six characters and only three fit. On failure the contract asks for
    // value_too_large and a pointer to the end of the buffer.
    char buffer[3];
    const auto r = lurv_float_chars::Shortest(buffer, buffer + sizeof buffer, 1234.5, std::chars_format::general, true);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buffer + sizeof buffer);
}

TEST(FloatChars, ReadsAsTheStandardLibraryDoes)
{
    // Text, then format: each reads the same value and stops at the same character as the host's.
    const struct {
        const char* Text;
        // The format changes how much is consumed: 1e5 read as fixed stops before the e, 2.5 read
        // as scientific fails because the exponent is required, and 1p3 read as hex is 8.
        std::chars_format Format;
    } cases[] = {
        {"1.5", std::chars_format::general}, {"-0.25x", std::chars_format::general}, {"1e5", std::chars_format::general},
        {"1e5", std::chars_format::fixed}, {"1e", std::chars_format::general}, {"2.5", std::chars_format::scientific},
        {"2.5e3", std::chars_format::scientific}, {" 1", std::chars_format::general}, {"+1", std::chars_format::general},
        {"0x10", std::chars_format::general}, {"1p3", std::chars_format::hex}, {"-a.8", std::chars_format::hex},
        {"inf", std::chars_format::general}, {"-nan", std::chars_format::general}, {"1e999", std::chars_format::general},
        {".5", std::chars_format::general}, {"-", std::chars_format::general}, {"", std::chars_format::general},
        {"abc", std::chars_format::general}, {"60,5", std::chars_format::general},
    };
    for (const auto& c : cases) {
        const char* end = c.Text + std::strlen(c.Text);
        double native = -7.0, ours = -7.0;
        const auto n = std::from_chars(c.Text, end, native, c.Format);
        const auto o = lurv_float_chars::ParseChars(c.Text, end, ours, c.Format);
        EXPECT_EQ(o.ec, n.ec) << '"' << c.Text << '"';
        EXPECT_EQ(o.ptr - c.Text, n.ptr - c.Text) << '"' << c.Text << '"';
        // A NaN differs from itself, so for -nan only the error code and the stopping point are
        // compared.
        if (n.ec == std::errc() && native == native) {
            EXPECT_EQ(ours, native) << '"' << c.Text << '"';
        }
    }
    // The shortest text is defined to read back to the very same double, so exact equality is the
    // right test here.
    for (double value : Samples()) {
        const std::string text = Native(value, 0);
        double back = 0.0;
        lurv_float_chars::ParseChars(text.data(), text.data() + text.size(), back, std::chars_format::general);
        ASSERT_EQ(back, value) << text;
    }
}
