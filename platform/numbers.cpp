/*
 * Parses and formats numbers with std::from_chars and std::to_chars, which ignore the locale. The
 * parsers trim blanks and then accept a text only if it is read to its end. FormatFixed rounds
 * twice: to_chars rounds to the significant digits, then the digit string is rounded half away
 * from zero at the wanted decimal place.
 */
#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace rk {

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<long long> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    // The sign comes before any hex prefix, so "-$1F" is -31.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // size > 2 requires a digit after "0x": "0x" alone stays base 10 and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Read as unsigned, so a second sign, as in "--5", is refused by from_chars.
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The magnitude of the lowest long long is above the highest, so "-9223372036854775808" is
    // refused.
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return std::nullopt;
    const auto value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

std::optional<int> ParseInt(std::string_view text) {
    const auto value = ParseInteger(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<double> ParseDouble(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus of its own: "+-5" is not a number.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Overflow gives result_out_of_range, and "inf" or "nan", which from_chars accepts, are
    // refused by isfinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatDouble(double value, int digits) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string FormatFixed(double value, int decimals, int digits) {
    decimals = std::clamp(decimals, 0, 40);
    digits = std::clamp(digits, 1, 17);
    if (!std::isfinite(value)) value = 0;
    // The significant digits and the exponent: value = d.ddd x 10^exponent.
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    if (ec != std::errc()) return "0";
    const std::string_view text(buf, end);
    // For 0.125 with 15 digits the text is 1.25000000000000e-01: the significant digits are
    // "125000000000000" and the exponent is -1.
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string significant;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') significant += c;
    const int exponent = ParseInt(text.substr(e + 1)).value_or(0);

    // The digits of |value| x 10^decimals, rounded half away from zero.
    const int keep = exponent + 1 + decimals;
    std::string scaled;
    // keep counts the digits before the rounding point: 0.125 with two decimals gives -1+1+2 = 2,
    // so "12" is kept and the next digit, 5, makes it "13".
    if (keep < 0 || value == 0) {
        scaled = "0";
    } else if (keep == 0) {
        // The rounding digit is the first significant one: 0.6 with no decimals gives "1".
        scaled = significant[0] >= '5' ? "1" : "0";
    } else if (keep < int(significant.size())) {
        scaled = significant.substr(0, std::size_t(keep));
        if (significant[std::size_t(keep)] >= '5') {
            int i = keep - 1;
            // A carry runs left through nines: 9.96 with one decimal turns "99" into "100", read
            // as 10.0.
            for (; i >= 0 && scaled[std::size_t(i)] == '9'; --i)
                scaled[std::size_t(i)] = '0';
            if (i < 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[std::size_t(i)];
        }
    } else {
        scaled = significant + std::string(std::size_t(keep) - significant.size(), '0');
    }
    // Left zeros put at least one digit before the point: "13" with two decimals becomes "013",
    // read as 0.13.
    if (scaled.size() < std::size_t(decimals) + 1)
        scaled.insert(0, std::size_t(decimals) + 1 - scaled.size(), '0');

    const std::size_t point = scaled.size() - std::size_t(decimals);
    std::string result;
    // The sign is dropped when every digit is zero: -0.001 with two decimals gives "0.00".
    if (negative && scaled.find_first_not_of('0') != std::string::npos) result = "-";
    result += scaled.substr(0, point);
    if (decimals > 0) result += "." + scaled.substr(point);
    return result;
}

} // namespace rk
