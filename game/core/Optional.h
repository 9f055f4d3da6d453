#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Kestrune {

template <class T = void>
class Optional;

namespace detail {

template <class T>
constexpr bool IsNull(const T& value)
{
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) return value == nullptr;
    else if constexpr (requires { value == nullptr; }) return value == nullptr;
    else return false;
}

} // namespace detail

// A small immutable value that holds a value or nothing. Built from a null pointer (raw or
// smart) it holds nothing; a plain value is always held.
template <class T>
class Optional {
public:
    Optional() = default;
    Optional(T value) : _value(std::move(value)), HasValue(!detail::IsNull(_value)) {}

    T ValueOr(T fallback) const { return HasValue ? _value : fallback; }

    bool TryGet(T& value) const
    {
        value = HasValue ? _value : T{};
        return HasValue;
    }

    // True with the held value when it is a TCast (a pointer that casts down, or the same type).
    template <class TCast>
    bool TryGetCast(TCast& castValue) const
    {
        castValue = TCast{};
        if (!HasValue) return false;
        if constexpr (std::is_pointer_v<T> && std::is_pointer_v<TCast> &&
                      std::is_polymorphic_v<std::remove_pointer_t<T>>) {
            castValue = dynamic_cast<TCast>(_value);
            return castValue != nullptr;
        } else if constexpr (requires { std::dynamic_pointer_cast<typename TCast::element_type>(_value); }) {
            castValue = std::dynamic_pointer_cast<typename TCast::element_type>(_value);
            return castValue != nullptr;
        } else if constexpr (std::is_same_v<T, TCast>) {
            castValue = _value;
            return true;
        } else {
            return false;
        }
    }

private:
    T _value{};

public:
    const bool HasValue = false;
};

// The companion with the factory: Optional<>::From(value).
template <>
class Optional<void> {
public:
    template <class U>
    static Optional<U> From(U value)
    {
        return Optional<U>(std::move(value));
    }
};

} // namespace Kestrune
