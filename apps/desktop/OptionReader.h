#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Reads a command line one option at a time, taking "--name value" and "--name=value" alike.
// The desktop options and the scripted-run options both parse through it.
class OptionReader {
public:
    explicit OptionReader(const std::vector<std::string>& args) : _args(args) {}

    // Moves to the next argument; false when none is left.
    bool Next()
    {
        if (_next >= _args.size()) return false;
        _current = _next++;
        _name = _args[_current];
        _inlineValue.reset();
        if (_name.rfind("--", 0) == 0) {
            if (const std::size_t eq = _name.find('='); eq != std::string::npos) {
                _inlineValue = _name.substr(eq + 1);
                _name = _name.substr(0, eq);
            }
        }
        return true;
    }

    // The option's name, without an "=value" part.
    const std::string& Name() const { return _name; }
    bool HasInlineValue() const { return _inlineValue.has_value(); }
    // The argument as it was given, for options handed on unread.
    const std::string& Argument() const { return _args[_current]; }

    // The option's value: what follows "=", else the next argument (which is then used up).
    bool Value(std::string& out, std::string& error)
    {
        if (_inlineValue) {
            out = *_inlineValue;
            return true;
        }
        if (_next >= _args.size()) {
            error = _name + " needs a value";
            return false;
        }
        out = _args[_next++];
        return true;
    }

private:
    const std::vector<std::string>& _args;
    std::size_t _next = 0;
    std::size_t _current = 0;
    std::string _name;
    std::optional<std::string> _inlineValue;
};
