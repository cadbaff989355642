#pragma once
// Math built from + - * / floor and ldexp only. Those are exactly rounded by IEEE 754,
// so every machine renders the same samples and the committed clips stay byte-identical
// (libm's sin/exp may differ in the last bit between library versions).
#include <cmath>

namespace sfx::detmath {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kLn2 = 0.69314718055994530942;

// sin(2*pi*cycles)
inline double sinCycles(double cycles) {
    double c = cycles - std::floor(cycles + 0.5);  // [-0.5, 0.5)
    if (c > 0.25) c = 0.5 - c;
    if (c < -0.25) c = -0.5 - c;
    const double x = c * 2.0 * kPi;  // [-pi/2, pi/2]
    const double x2 = x * x;
    // Taylor series to x^17: error below 1e-12 on this range.
    double term = x, sum = x;
    for (int n = 1; n <= 8; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

inline double exp(double x) {
    if (x < -700.0) return 0.0;
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;  // |r| <= ln2/2
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 16; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

inline double exp2(double x) {
    return exp(x * kLn2);
}

// Equal-tempered pitch of a MIDI note number.
inline double noteHz(double midi) {
    return 440.0 * exp2((midi - 69.0) / 12.0);
}

}  // namespace sfx::detmath
