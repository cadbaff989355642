/*
 * Pins how numbers become text and come back. Format strings turn a double into display text,
 * while FloatText and ParseFloat form a pair that must return the same float. RoundWithFormat
 * joins the two sides, giving the float that its formatted text would read as. The parameterized
 * tables hold the fixed cases, and plain tests cover a wide sweep, refused input and NaN.
 */
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FormatCase {
    // Held as a double, so a float literal widens with its exact binary value: 123.9f arrives as
    // about 123.9000015 and still shows as 123.9 at three optional decimals.
    double value;
    const char* format;
    const char* text;
};

class FormatNumberTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTable, ShowsTheExactValueRoundedHalfAwayFromZero) {
    const auto& c = GetParam();
    EXPECT_EQ(op::FormatNumber(c.value, c.format), c.text) << c.value << " with " << c.format;
}

// A carry may add a digit, as in 99.95 to 100.0, and a negative that rounds to zero loses its
// sign. A # prints nothing for a zero, so 0.5 with #.## gives .5 and 0 with # gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatNumberTable,
    ::testing::Values(
        // optional decimals drop trailing zeros, forced ones keep them
        FormatCase{12.5, "0.##", "12.5"}, FormatCase{3, "0.##", "3"}, FormatCase{12.5, "0.00", "12.50"},
        FormatCase{123.9f, "0.###", "123.9"}, FormatCase{123.9f, "0", "124"}, FormatCase{0.37f, "0.#", "0.4"},
        FormatCase{150, "0", "150"},
        // ties round away from zero, on the exact binary value
        FormatCase{2.5, "0", "3"}, FormatCase{0.125, "0.00", "0.13"}, FormatCase{-2.5, "0", "-3"},
        FormatCase{9.995, "0.00", "9.99"},  // 9.995 is stored as 9.99499999...
        FormatCase{0.15f, "0.0", "0.2"},    // 0.15f is 0.1500000059...
        FormatCase{99.95, "0.0", "100.0"}, FormatCase{999.5, "0", "1000"},
        // small amounts at seven decimals
        FormatCase{5e-7f, "0.0000000", "0.0000005"}, FormatCase{1.5e-7f, "0.0000000", "0.0000002"},
        FormatCase{1e-7f, "0.#######", "0.0000001"}, FormatCase{4e-8f, "0.#######", "0"},
        // integer placeholders, a bare point, literals
        FormatCase{7, "00", "07"}, FormatCase{123, "00", "123"}, FormatCase{0, "00", "00"},
        FormatCase{12.5, "0.", "13"}, FormatCase{0.5, "#.##", ".5"}, FormatCase{0, "#", ""},
        FormatCase{-0.001, "0.00", "0.00"}, FormatCase{4.5, "x0", "x5"}));

struct FloatCase {
    float value;
    const char* text;
};

class FloatTextTable : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatTextTable, IsTheShortestTextThatReadsBack) {
    const auto& c = GetParam();
    EXPECT_EQ(op::FloatText(c.value), c.text);
    auto back = op::ParseFloat(c.text);
    // Stops the case here when parsing fails, because the next check dereferences the optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.value);
}

// Small values switch to an exponent between 1e-5f, still written as 0.00001, and 1e-6f, written
// as 1E-06 with a two-digit exponent.
INSTANTIATE_TEST_SUITE_P(Floats, FloatTextTable,
                         ::testing::Values(FloatCase{0.1f, "0.1"}, FloatCase{150, "150"},
                                           FloatCase{12.3456f, "12.3456"}, FloatCase{-2.5f, "-2.5"},
                                           FloatCase{10000, "10000"}, FloatCase{0.001f, "0.001"},
                                           FloatCase{1e-5f, "0.00001"}, FloatCase{1e-6f, "1E-06"},
                                           FloatCase{1.5e20f, "1.5E+20"}, FloatCase{0, "0"}));

TEST(FloatText, RoundTripsEveryFloatOfAWideSample) {
    // Growing by a factor covers sixteen decades in fewer than 120 steps, and the rounded products
    // give long mantissas that hand-picked decimals would not.
    for (float v = 1e-7f; v < 1e9f; v *= 1.37f) {
        auto back = op::ParseFloat(op::FloatText(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_EQ(*back, v);
    }
}

TEST(ParseFloat, RejectsWhatIsNotANumber) {
    // The last entry is well formed but beyond the largest float, about 3.4E+38, so overflow is
    // refused and does not become infinity.
    for (const char* bad : {"", "abc", "1.2.3", "12x", "-", "1E+50"})
        EXPECT_FALSE(op::ParseFloat(bad)) << bad;
    EXPECT_EQ(op::ParseFloat(" 12.50 "), 12.5f);
}

TEST(RoundWithFormat, ReadsTheShownTextBack) {
    EXPECT_EQ(op::RoundWithFormat(12.3456f, "0.000"), 12.346f);
    EXPECT_EQ(op::RoundWithFormat(0.00049f, "0.0000"), 0.0005f);
    EXPECT_EQ(op::FloatText(op::RoundWithFormat(2345.678f, "0.00")), "2345.68");
    // NaN is unequal to itself, so the result is tested with isnan and not with an equality check.
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(op::RoundWithFormat(nan, "0.0")));
}

}  // namespace
