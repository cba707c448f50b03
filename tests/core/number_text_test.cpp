/*
 * Pins down how numbers are turned into text and back, independent of the system's locale: the
 * decimal separator is an argument. Formatting is checked at the limits where it switches to an
 * exponent or rounds digits away. Parsing is checked with accepted texts and with rejected ones,
 * whose exact message matters because it quotes the input. The last test covers rounding of ties.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rcplan {
namespace {

TEST(FormatNumber, DefaultForm)
{
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    // At most 15 significant digits are written, without trailing zeros: 123456789012345.6 becomes
    // 123456789012346. Plain notation runs from 0.00001 up to 999999999999999; 0.000001 and 1e15
    // already take an exponent, written without a plus sign or padding. Negative zero loses its
    // sign.
    const Case cases[] = {
        {0.0, '.', "0"},
        {-0.0, '.', "0"},
        {1.0, '.', "1"},
        {512.25, '.', "512.25"},
        {512.25, ',', "512,25"},
        {-3.5, ',', "-3,5"},
        {0.1, '.', "0.1"},
        {1.0 / 3.0, '.', "0.333333333333333"},
        {2.0 / 3.0, '.', "0.666666666666667"},
        {0.00001, '.', "0.00001"},
        {0.000012345, '.', "0.000012345"},
        {0.000001, '.', "1E-6"},
        {0.0000015, ',', "1,5E-6"},
        {2.5e20, '.', "2.5E20"},
        {1e15, '.', "1E15"},
        {999999999999999.0, '.', "999999999999999"},
        {9999999999999999.0, '.', "1E16"},
        {123456789012345.6, '.', "123456789012346"},
        {100.0, '.', "100"},
        {0.01, ',', "0,01"},
        {1.0000000000000002, '.', "1"},
        {-1e-300, '.', "-1E-300"},
        {45.123456789012345, '.', "45.1234567890123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_number(c.value, c.separator), c.text);
    }
}

TEST(ParseInteger, Accepts)
{
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Leading blanks, one sign and leading zeros are allowed. The smallest value has a magnitude
    // one above the largest, so it cannot be parsed as a positive 32-bit number and then negated.
    const Case cases[] = {
        {"0", 0},       {"42", 42},    {"  42", 42},          {"+7", 7},          {"-7", -7},
        {"007", 7},     {" -0", 0},    {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_integer(c.text), c.value);
    }
}

TEST(ParseInteger, RejectsWithTheMessage)
{
    // Blanks are allowed in front but not behind or after the sign, and a tab does not count as a
    // blank. 2147483648 and -2147483649 are each one step outside the range.
    const char* rejected[] = {"", " ", "abc", "4 ", "4x", "- 4", "+", "--4", "4.0", "2147483648",
                              "-2147483649", "99999999999999999999", "1e3", "\t4", "0x10"};
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        try {
            parse_integer(text);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& error) {
            // The quoted text is the input unchanged, blanks included.
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(ParseFloat, Accepts)
{
    struct Case {
        const char* text;
        char separator;
        double value;
    };
    // Digits may be absent on one side of the separator, as in "+.5" and "5.", and the exponent
    // mark may be either case. The results are compared exactly, so parsing has to give the same
    // double as the literal.
    const Case cases[] = {
        {"0.8", '.', 0.8},   {"0,8", ',', 0.8},  {"  1", '.', 1.0},   {"-0.5", '.', -0.5},
        {"+.5", '.', 0.5},   {"5.", '.', 5.0},   {"1e-2", '.', 0.01}, {"1E+2", '.', 100.0},
        {"2,5e1", ',', 25.0}, {"0.01", '.', 0.01}, {"1", ',', 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_float(c.text, c.separator), c.value);
    }
}

TEST(ParseFloat, RejectsWithTheMessage)
{
    struct Case {
        const char* text;
        char separator;
    };
    // A lone separator or a bare exponent has no digits to convert, and 1e999 is beyond the range
    // of a double. The words "inf" and "nan", which strtod would take, are refused too.
    const Case cases[] = {
        {"", '.'},    {" ", '.'},    {".", '.'},     {"0.8", ','},  // a point where the locale has a comma
        {"0,8", '.'}, {"1.2.3", '.'}, {"1e", '.'},   {"1e+", '.'},  {"e5", '.'},
        {"1 ", '.'},  {"abc", '.'},   {"1e999", '.'}, {"inf", '.'}, {"nan", '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_float(c.text, c.separator);
            ADD_FAILURE() << "accepted";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

TEST(RoundHalfEven, ExactHalvesGoToEven)
{
    // Halves are exact in binary, so these are true ties: 1.5 and 2.5 both give 2, where
    // std::round would give 2 and 3. The values 2.4 and 2.6 show that other fractions go to the
    // nearest whole number.
    const double cases[][2] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {32.5, 32}, {82.5, 82}, {33.0, 33}, {-2.5, -2}, {2.4, 2}, {2.6, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(round_half_even(c[0]), c[1]) << c[0];
}

} // namespace
} // namespace rcplan
