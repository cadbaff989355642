/*
 * Turns numbers into text and back without using the locale. FormatNumber splits the format into a
 * Layout, gets correctly rounded digits from roundedDigits, then trims or pads them to the
 * layout's minimums and adds sign, prefix and suffix. FloatText works separately, rearranging the
 * shortest scientific form of a float. RoundWithFormat chains FormatNumber and ParseFloat, so a
 * rounded amount is the very number its text shows.
 */
#include "common/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace op {
namespace {

struct Layout {
    std::string_view prefix, suffix;
    int minInt = 0;   // integer digits always shown
    int maxFrac = 0;  // decimal placeholders
    int minFrac = 0;  // decimals always shown ('0' placeholders up to the last one)
};

bool isPlaceholder(char c) {
    return c == '0' || c == '#' || c == '.';
}

// The body runs from the first placeholder to the last; what lies outside is literal. From the
// first '0' on, each integer placeholder forces a digit, so "#.##" gives minInt 0 and 0.5 prints
// as ".5". "0.0#" gives maxFrac 2 and minFrac 1.
Layout parseLayout(std::string_view f) {
    Layout l;
    std::size_t first = 0;
    while (first < f.size() && !isPlaceholder(f[first])) ++first;
    std::size_t last = f.size();
    while (last > first && !isPlaceholder(f[last - 1])) --last;
    l.prefix = f.substr(0, first);
    l.suffix = f.substr(last);
    std::string_view body = f.substr(first, last - first);
    std::size_t dot = body.find('.');
    std::string_view intPart = body.substr(0, dot);
    std::size_t firstZero = intPart.find('0');
    if (firstZero != std::string_view::npos) {
        for (std::size_t i = firstZero; i < intPart.size(); ++i)
            if (intPart[i] == '0' || intPart[i] == '#') ++l.minInt;
    }
    if (dot != std::string_view::npos) {
        for (char c : body.substr(dot + 1)) {
            if (c == '0' || c == '#') ++l.maxFrac;
            if (c == '0') l.minFrac = l.maxFrac;
        }
    }
    return l;
}

// True when `a` (finite, >= 0) lies exactly halfway between two multiples of 10^-decimals.
// a = m * 2^e with m odd; 2 * a * 10^d = m * 5^d * 2^(e+d+1) is an odd integer iff e == -(d+1).
bool isHalfway(double a, int decimals) {
    // Zero has no odd mantissa, so the shifting loop below would never end.
    if (a == 0) return false;
    int exp = 0;
    double f = std::frexp(a, &exp);
    // A double has 53 significant bits, so scaling the fraction by 2^53 gives an exact integer.
    // For 0.125 the loop reduces it to m = 1, e = -3, which is a tie at two decimals.
    auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    int e = exp - 53;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++e;
    }
    return e == -(decimals + 1);
}

std::string fixedText(double a, int decimals) {
    // The largest double has 309 integer digits, so 330 leaves room for them and the point, and
    // to_chars cannot run out of space.
    std::string buf(static_cast<std::size_t>(330 + decimals), '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, decimals);
    buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
    return buf;
}

// Digits of `a` (>= 0) with exactly `decimals` decimals, rounded half away from zero.
std::string roundedDigits(double a, int decimals) {
    // to_chars resolves exact ties to the even digit, so ties alone take the manual path: 0.125 at
    // two decimals becomes "0.125", then "0.12", then "0.13".
    if (!isHalfway(a, decimals)) return fixedText(a, decimals);  // no tie: plain correct rounding
    std::string s = fixedText(a, decimals + 1);                  // exact, ends in '5'
    s.pop_back();
    if (decimals == 0) s.pop_back();  // the '.'
    // Adds one to the last kept digit and carries leftwards over nines, skipping the point.
    int i = static_cast<int>(s.size()) - 1;
    for (; i >= 0; --i) {
        if (s[static_cast<std::size_t>(i)] == '.') continue;
        if (s[static_cast<std::size_t>(i)] == '9') {
            s[static_cast<std::size_t>(i)] = '0';
        } else {
            ++s[static_cast<std::size_t>(i)];
            break;
        }
    }
    // The carry ran off the front, as when 9.5 at no decimals goes from "9" to "0" and then "10".
    if (i < 0) s.insert(s.begin(), '1');
    return s;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const Layout l = parseLayout(format);
    bool negative = std::signbit(value);
    std::string digits = roundedDigits(std::fabs(value), l.maxFrac);

    std::size_t dot = digits.find('.');
    std::string intDigits = digits.substr(0, dot);
    std::string fracDigits = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    while (static_cast<int>(fracDigits.size()) > l.minFrac && fracDigits.back() == '0') fracDigits.pop_back();
    // A lone zero counts as no integer digits, so the format alone decides whether it shows; the
    // padding below puts it back for "0" and makes "00" of it for "00".
    if (intDigits == "0") intDigits.clear();
    if (static_cast<int>(intDigits.size()) < l.minInt)
        intDigits.insert(0, static_cast<std::size_t>(l.minInt) - intDigits.size(), '0');

    // Tested on the rounded digits, not on the value: -0.4 with "0" prints "0", not "-0".
    if (digits.find_first_not_of("0.") == std::string::npos) negative = false;

    std::string out;
    out.reserve(l.prefix.size() + intDigits.size() + fracDigits.size() + l.suffix.size() + 2);
    // The sign goes before the literal prefix, so -5 with "$0" prints "-$5".
    if (negative) out += '-';
    out += l.prefix;
    out += intDigits;
    if (!fracDigits.empty()) {
        out += '.';
        out += fracDigits;
    }
    out += l.suffix;
    return out;
}

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Catches negative zero too, which therefore prints without a sign.
    if (value == 0) return "0";
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same float.
    // 12.3456 arrives as "1.23456e+01" and is split into digits "123456" and exponent 1.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t ePos = sci.find('e');
    int exp10 = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    std::string mant;
    for (char c : sci.substr(0, ePos))
        if (c != '.') mant += c;

    std::string out = negative ? "-" : "";
    if (exp10 < -5 || exp10 >= 15) {
        out += mant[0];
        if (mant.size() > 1) {
            out += '.';
            out += mant.substr(1);
        }
        out += exp10 < 0 ? "E-" : "E+";
        int ae = std::abs(exp10);
        if (ae < 10) out += '0';
        out += std::to_string(ae);
        return out;
    }
    if (exp10 < 0) {
        out += "0.";
        // The first digit stands at decimal place -exp10, so 0.05 (digits "5", exponent -2) needs
        // one zero after the point.
        out.append(static_cast<std::size_t>(-exp10 - 1), '0');
        out += mant;
        return out;
    }
    // The exponent plus one is the count of integer digits: 150 has digits "15" and exponent 2, so
    // one zero is appended.
    auto intLen = static_cast<std::size_t>(exp10) + 1;
    if (mant.size() <= intLen) {
        out += mant;
        out.append(intLen - mant.size(), '0');
    } else {
        out += mant.substr(0, intLen);
        out += '.';
        out += mant.substr(intLen);
    }
    return out;
}

std::optional<float> ParseFloat(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12abc" is refused rather than read as 12; a value out of
    // float range also gives nullopt.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

float RoundWithFormat(float value, std::string_view format) {
    // A text that does not read back, for instance because of a "$" prefix, leaves the value
    // unrounded.
    return ParseFloat(FormatNumber(value, format)).value_or(value);
}

}  // namespace op
