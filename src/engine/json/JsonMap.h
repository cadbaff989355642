#pragma once
// Records <-> JSON objects by field name. A record lists its fields once, in declaration order:
//
//   struct LevelDataMsg {
//       int level = 0;
//       std::vector<int> blockIndex;
//       static constexpr auto jsonFields() {
//           return std::tuple{eng::json::field("level", &LevelDataMsg::level),
//                             eng::json::field("blockIndex", &LevelDataMsg::blockIndex)};
//       }
//   };
//
// Writing emits the fields in that order. Reading matches keys by name; absent keys keep the
// field's default, unknown keys are ignored, a value of the wrong type keeps the default and is
// reported as a mismatch. Enums are integers; nested records, vectors and string maps nest.
// Floats are written as their shortest text ("0.1", not 0.10000000149011612).
// std::optional fields are written as null when empty and read null as empty. A number that
// does not fit the field's integer type keeps the default and is reported.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng::json {

using Json = nlohmann::ordered_json;

template <class C, class M>
struct Field {
    const char* name;
    M C::*member;
};

template <class C, class M>
constexpr Field<C, M> field(const char* name, M C::*member) {
    return {name, member};
}

template <class T>
concept Record = requires {
    T::jsonFields();
};

struct ReadReport {
    std::string error;                    // syntax error or a top level that is not an object
    std::vector<std::string> mismatches;  // "key: expected number" — the default was kept
    bool ok() const { return error.empty(); }
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Shortest decimal text of a float, as a double holding exactly that decimal.
inline double floatForJson(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

template <class T>
Json toJson(const T& v) {
    if constexpr (Record<T>) {
        Json j = Json::object();
        std::apply([&](const auto&... f) { ((j[f.name] = toJson(v.*(f.member))), ...); }, T::jsonFields());
        return j;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        return floatForJson(v);
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(toJson(e));
        return a;
    } else if constexpr (IsStringMap<T>::value) {
        Json o = Json::object();
        for (const auto& [k, e] : v) o[k] = toJson(e);
        return o;
    } else if constexpr (IsOptional<T>::value) {
        return v ? toJson(*v) : Json(nullptr);
    } else {
        return Json(v);
    }
}

template <class T>
void fromJson(const Json& j, T& v, ReadReport& report, const std::string& where);

namespace detail {
inline void mismatch(ReadReport& r, const std::string& where, const char* expected) {
    r.mismatches.push_back((where.empty() ? std::string("(root)") : where) + ": expected " + expected);
}

// The JSON number as an I when it fits (fractions toward zero), else nullopt. Guards the
// conversions that would otherwise wrap or be undefined (1e300 into an int).
template <class I>
std::optional<I> integerFrom(const Json& j) {
    using L = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(L::max())) return std::nullopt;
        return static_cast<I>(u);
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(L::max()))
                return std::nullopt;
        } else {
            if (i < static_cast<std::int64_t>(L::min()) || i > static_cast<std::int64_t>(L::max()))
                return std::nullopt;
        }
        return static_cast<I>(i);
    }
    if (j.is_number_float()) {
        double d = std::trunc(j.get<double>());
        // max() + 1 is a power of two and min() is 0 or minus one: both exact as doubles. Half of
        // max() + 1 is formed in I, where max() + 1 itself would overflow.
        constexpr I half = L::max() / 2 + 1;
        constexpr double hi = static_cast<double>(half) * 2.0;
        constexpr double lo = static_cast<double>(L::min());
        if (!(d >= lo && d < hi)) return std::nullopt;  // also refuses NaN
        return static_cast<I>(d);
    }
    return std::nullopt;
}
}  // namespace detail

template <class T>
void fromJson(const Json& j, T& v, ReadReport& report, const std::string& where) {
    if constexpr (Record<T>) {
        if (!j.is_object()) return detail::mismatch(report, where, "object");
        std::apply(
            [&](const auto&... f) {
                ((j.contains(f.name) ? fromJson(j[f.name], v.*(f.member), report,
                                                where.empty() ? f.name : where + "." + f.name)
                                     : void()),
                 ...);
            },
            T::jsonFields());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<std::int64_t>() != 0;
        else
            detail::mismatch(report, where, "boolean");
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        std::optional<U> u = j.is_number_integer() ? detail::integerFrom<U>(j) : std::nullopt;
        if (u)
            v = static_cast<T>(*u);
        else
            detail::mismatch(report, where, "integer");
    } else if constexpr (std::is_integral_v<T>) {
        std::optional<T> i = detail::integerFrom<T>(j);
        if (i)
            v = *i;
        else
            detail::mismatch(report, where, j.is_number() ? "integer in range" : "integer");
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return detail::mismatch(report, where, "number");
        double d = j.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                return detail::mismatch(report, where, "number in range");
        }
        v = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            detail::mismatch(report, where, "string");
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return detail::mismatch(report, where, "array");
        T out;
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            fromJson(j[i], e, report, where + "[" + std::to_string(i) + "]");
            out.push_back(std::move(e));
        }
        v = std::move(out);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        typename T::value_type e{};
        if (v) e = *v;
        std::size_t before = report.mismatches.size();
        fromJson(j, e, report, where);
        if (report.mismatches.size() == before || v) v = std::move(e);
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) return detail::mismatch(report, where, "object");
        T out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type e{};
            fromJson(it.value(), e, report, where + "." + it.key());
            out.emplace(it.key(), std::move(e));
        }
        v = std::move(out);
    } else {
        static_assert(sizeof(T) == 0, "type not supported by the JSON mapping");
    }
}

// Parses `text` into `out` (which keeps its defaults for absent keys). Never throws. Read straight
// from the parser's events (JsonSax.h): values are checked and reported as fromJson does.
template <class T>
ReadReport parse(std::string_view text, T& out);

// Reads the file at `file` into `out` like parse(). A file that cannot be read, malformed JSON
// and mismatches give one error line naming the file; absent keys keep their defaults.
template <class T>
ReadReport parseFile(const std::filesystem::path& file, T& out);

// Compact text (indent < 0) or pretty text with `indent` spaces.
template <class T>
std::string dump(const T& v, int indent = -1) {
    return toJson(v).dump(indent, ' ', false, Json::error_handler_t::replace);
}

namespace detail {
// Whole text of a file; false with `error` set when it cannot be read.
bool readWholeFile(const std::filesystem::path& file, std::string& text, std::string& error);
// One error line naming the file for a failed read, a parse error or mismatches.
void logReport(const std::filesystem::path& file, const ReadReport& report);
}  // namespace detail

template <class T>
ReadReport parseFile(const std::filesystem::path& file, T& out) {
    std::string text, error;
    ReadReport report;
    if (!detail::readWholeFile(file, text, error))
        report.error = error;
    else
        report = parse(text, out);
    detail::logReport(file, report);
    return report;
}

}  // namespace eng::json

#include "engine/json/JsonSax.h"  // parse()
