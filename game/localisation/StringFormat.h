#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Kestrune::Internationalization {

struct CultureInfo;

// One argument of a composite format: a whole number, a real number, a truth value or a text.
class FormatArgument {
public:
    using Value = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string>;

    template <std::signed_integral T>
    FormatArgument(T value) : _value(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
    FormatArgument(T value) : _value(static_cast<std::uint64_t>(value)) {}
    // A float keeps its own precision, so 0.1f shows as "0.1".
    FormatArgument(float value) : _value(value) {}
    template <std::floating_point T>
    FormatArgument(T value) : _value(static_cast<double>(value)) {}
    FormatArgument(bool value) : _value(value) {}
    FormatArgument(std::string value) : _value(std::move(value)) {}
    FormatArgument(std::string_view value) : _value(std::string(value)) {}
    FormatArgument(const char* value) : _value(std::string(value ? value : "")) {}

    const Value& Get() const { return _value; }
    bool operator==(const FormatArgument&) const = default;

private:
    Value _value;
};

// Composite formatting: "{index[,alignment][:format]}" items replaced by the arguments, "{{"
// and "}}" for literal braces. Numbers take the culture's separators and these formats: none
// or G (shortest exact form), N and F with an optional count of decimals (2 by default), D with
// an optional count of digits (whole numbers only). A negative alignment pads on the right.
// Texts and truth values ignore the format. None when the format is malformed, an index has no
// argument or a format does not fit its argument.
std::optional<std::string> FormatComposite(const CultureInfo& culture, std::string_view format,
    std::span<const FormatArgument> arguments);

} // namespace Kestrune::Internationalization
