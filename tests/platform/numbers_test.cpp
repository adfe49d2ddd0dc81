// Decimal text in and out, the same on every desktop locale.
#include "platform/numbers.h"

#include "support/commalocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace rk {
namespace {

// An empty value means the text must be refused.
struct IntCase {
    const char* text;
    std::optional<int> value;
};

// Blanks may stand around the number, one sign goes before the digits or before a 0x, 0X or $
// prefix, so "-$10" is -16 while "0x-5" is refused. The range is exactly that of int: 2147483647
// is read and 2147483648 is refused, not wrapped.
TEST(NumbersTest, ParseIntTakesBlanksSignsAndHexAndNothingElse) {
    const IntCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42  ", 42},
        {"\t-17\r\n", -17},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"-0x10", -16},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1 2", std::nullopt},
        {"12.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"0xG1", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"-+5", std::nullopt},
        {"- 5", std::nullopt},
        {"0x-5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"\x82\x50\x82\x51", std::nullopt}, // full-width digits
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

// ParseInteger reads the 64-bit range, so "-$FFFFFFFF" is -4294967295, and 9223372036854775808,
// one past the largest value, is refused.
TEST(NumbersTest, ParseIntegerReachesBeyondInt) {
    EXPECT_EQ(ParseInteger("4294967296"), 4294967296LL);
    EXPECT_EQ(ParseInteger("-$FFFFFFFF"), -4294967295LL);
    EXPECT_EQ(ParseInteger("9223372036854775808"), std::nullopt);
}

struct DoubleCase {
    const char* text;
    std::optional<double> value;
};

// Only a point separates the decimals, and a comma is refused. Either side of the point may be
// empty (".5", "5."), and an exponent is read, but inf, nan, hex and a value that overflows such
// as 1e999 are refused.
TEST(NumbersTest, ParseDoubleReadsDecimalsWithAPoint) {
    const DoubleCase cases[] = {
        {"102.3", 102.3},
        {" 4 ", 4.0},
        {"0.5", 0.5},
        {"-0.25", -0.25},
        {"+1.5", 1.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"12", 12.0},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"\t-7.75\n", -7.75},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+-5", std::nullopt},
        {"-+5", std::nullopt},
        {"--5", std::nullopt},
        {"++5", std::nullopt},
        {"+ 5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"0x1A", std::nullopt},
        {"1 000", std::nullopt},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(ParseDouble(c.text), c.value) << '"' << c.text << '"';
}

struct FormatCase {
    double value;
    int digits;
    const char* text;
};

// The value is rounded to the given significant digits, then trailing zeros and a bare point go:
// 0.1 + 0.2 at 15 digits is "0.3", 102.345 at 4 is "102.3", and 99.96 at 3 rounds up to "100".
TEST(NumbersTest, FormatDoubleWritesTheShortestForm) {
    const FormatCase cases[] = {
        {102.3, 15, "102.3"},       {4.0, 15, "4"},        {0.5, 15, "0.5"},      {0.1 + 0.2, 15, "0.3"},
        {-2.75, 15, "-2.75"},       {0.0, 15, "0"},        {100.0, 15, "100"},    {1234567.0, 15, "1234567"},
        {12.5, 15, "12.5"},         {1.0 / 3, 3, "0.333"}, {102.345, 4, "102.3"}, {99.96, 3, "100"},
        {210.0 - 0.1, 15, "209.9"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatDouble(c.value, c.digits), c.text) << c.value << " with " << c.digits;
    EXPECT_EQ(FormatDouble(102.3), "102.3");
}

// EXPECT_DOUBLE_EQ allows a difference of up to four units in the last place, so the text need not
// give back every bit of the value.
TEST(NumbersTest, WhatFormatDoubleWritesParseDoubleReadsBack) {
    for (double v : {102.3, 0.1, 4.0, -0.5, 1.0 / 8, 297.25, 12345.678}) {
        const auto back = ParseDouble(FormatDouble(v));
        ASSERT_TRUE(back.has_value()) << v;
        EXPECT_DOUBLE_EQ(*back, v);
    }
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

// Ties go away from zero, so 2.5 gives "3" and -2.5 gives "-3"; a negative value that rounds to
// zero loses its sign, as -0.4 gives "0" and -0.001 gives "0.00", and a carry adds a digit, as
// 9.996 gives "10.00".
TEST(NumbersTest, FormatFixedWritesTheGivenDecimalsRoundingHalfAwayFromZero) {
    const FixedCase cases[] = {
        {0.0, 0, "0"},         {0.0, 2, "0.00"},
        {12.0, 0, "12"},       {12.0, 2, "12.00"},
        {20.0, 2, "20.00"},    {102.3, 1, "102.3"},
        {102.3, 3, "102.300"}, {2.5, 0, "3"},
        {-2.5, 0, "-3"},       {0.125, 2, "0.13"},
        {1.5, 0, "2"},         {0.5, 0, "1"},
        {0.4, 0, "0"},         {-0.4, 0, "0"},
        {-0.0, 1, "0.0"},      {-0.001, 2, "0.00"},
        {-12.75, 1, "-12.8"},  {9.996, 2, "10.00"},
        {99.5, 0, "100"},      {0.005, 2, "0.01"},
        {0.0049, 2, "0.00"},   {1234.5678, 2, "1234.57"},
        {0.1 + 0.2, 1, "0.3"}, {0.1 + 0.2, 17, "0.30000000000000000"},
        {1e-7, 3, "0.000"},    {3.0, 4, "3.0000"},
        {9999.0, 0, "9999"},   {210.0 - 0.1, 2, "209.90"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST(NumbersTest, FormatFixedRoundsTheSignificantDigitsFirst) {
    // 0.285 is 0.28499999999999998 in binary; at 15 significant digits it is
    // the tie 0.285, which rounds up.
    EXPECT_EQ(FormatFixed(0.285, 2), "0.29");
    // With 17 significant digits the binary value stays just below the tie, so it rounds down.
    EXPECT_EQ(FormatFixed(0.285, 2, 17), "0.28");
}

// On a desktop whose locale writes a decimal comma nothing may change.
TEST(NumbersTest, ACommaLocaleChangesNothing) {
    // The name is copied into a string because the text setlocale returns can be overwritten by
    // the next call to setlocale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // UseCommaLocale fails where the system offers no such locale, and the test then stops with
    // kNoCommaLocale's text.
    ASSERT_TRUE(test::UseCommaLocale()) << test::kNoCommaLocale;
    EXPECT_EQ(ParseDouble("12.5"), 12.5);
    EXPECT_EQ(ParseDouble("12,5"), std::nullopt);
    EXPECT_EQ(FormatDouble(102.3), "102.3");
    EXPECT_EQ(FormatFixed(102.3, 2), "102.30");
    // The saved locale is put back so later tests in the same process run as before.
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace rk
