#pragma once
// Number texts of the game: the small set of custom numeric formats the screens and the reward
// rounding use ("0", "00", "0.000", "0.###", "0.", "#.##"), and the default text of a float.
//
// A format is: an optional literal prefix, integer placeholders ('0' forces a digit, '#' is
// optional), optionally '.' and decimal placeholders ('0' forced, '#' dropped when trailing zero),
// then an optional literal suffix. The exact decimal value of the number is rounded half away
// from zero at the last decimal placeholder. A '.' with no decimal placeholder after it shows no
// decimal point. A value that rounds to zero shows no minus sign.

#include <optional>
#include <string>
#include <string_view>

namespace op {

// `value` with the custom format `format`. Floats widen to double exactly, so passing a float
// formats the float's own exact value.
std::string FormatNumber(double value, std::string_view format);

// Shortest text that parses back to the same float ("0.1", "150", "12.3456"). Plain digits for
// magnitudes from 1e-5 up to below 1e15, else scientific ("1E-06", "1E+15"); "NaN", "Infinity".
std::string FloatText(float value);

// Reads a decimal text ("12.50", "-3", "1E-06") as a float; nullopt when it is not a number.
std::optional<float> ParseFloat(std::string_view text);

// Rounds a float the way the amount displays do: format with `format`, read the text back.
float RoundWithFormat(float value, std::string_view format);

}  // namespace op
