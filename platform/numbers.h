#pragma once
// Decimal text that never depends on the desktop's locale: a German desktop
// must not read "12.5" as 12 or write 102,3 into a settings file.
#include <optional>
#include <string>
#include <string_view>

namespace rk {

// Blanks around the number are allowed, nothing else: "12abc" is not a number.
// Integers also take the forms "0x1F" and "$1F".
std::optional<long long> ParseInteger(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// The shortest general form with at most `digits` significant digits:
// 102.3, 4, 0.5, and 0.1 + 0.2 gives 0.3.
std::string FormatDouble(double value, int digits = 15);

// Fixed-point text with exactly `decimals` digits after the point, taken from
// the value rounded to `digits` significant digits and then rounded half away
// from zero: 2.5 with no decimals is "3", 0.125 with two is "0.13". A value
// that rounds to zero has no sign.
std::string FormatFixed(double value, int decimals, int digits = 15);

std::string_view TrimBlanks(std::string_view text);

} // namespace rk
