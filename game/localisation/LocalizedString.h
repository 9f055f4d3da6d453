#pragma once

#include "game/localisation/StringFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace Kestrune::Internationalization {

// A table key, optionally with format arguments, that turns into its translated text when
// used as a string. The text is looked up anew at every conversion, so it follows the current
// language.
class LocalizedString {
public:
    explicit LocalizedString(std::string key) : _key(std::move(key)) {}

    // A new string of the same key with these arguments; this one stays unchanged.
    LocalizedString WithArguments(std::vector<FormatArgument> arguments) const;

    // With arguments, the manager's GetStringFormat(Key(), arguments); without, its GetString(Key()).
    std::string ToString() const;
    operator std::string() const { return ToString(); }

    const std::string& Key() const { return _key; }
    const std::optional<std::vector<FormatArgument>>& Arguments() const { return _args; }
    bool operator==(const LocalizedString&) const = default;

private:
    LocalizedString(std::string key, std::vector<FormatArgument> args) : _key(std::move(key)), _args(std::move(args)) {}

    std::string _key;
    std::optional<std::vector<FormatArgument>> _args;
};

} // namespace Kestrune::Internationalization
