#pragma once
// Values as the game's log lines and wire texts print them: flags as "True"/"False", numbers in
// their shortest decimal form ("37.5", "12"), texts unchanged.

#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace op {

template <class T>
std::string text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else if constexpr (std::is_enum_v<T>) {
        return fmt::format("{}", static_cast<std::underlying_type_t<T>>(v));
    } else {
        return fmt::format("{}", v);
    }
}

template <class... A>
std::string concat(const A&... parts) {
    std::string out;
    ((out += text(parts)), ...);
    return out;
}

}  // namespace op
