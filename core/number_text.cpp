/*
 * Converts numbers to text and back, with the decimal separator chosen by the caller. The standard
 * conversions used here work with a point, so format_number puts the separator in while laying out
 * the digits, and parse_float replaces it with a point before converting. Both parsers check the
 * form themselves, accept a text only when it is used up to its end, and report failure as a
 * ConversionError quoting the whole input.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rcplan {

namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

} // namespace

// nearbyint follows the current rounding mode. The default one takes halves to even, 2.5 to 2 and
// 3.5 to 4; another mode would change the results.
double round_half_even(double value) noexcept { return std::nearbyint(value); }

std::string format_number(double value, char decimal_separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Also catches negative zero, which compares equal to 0, so no "-0" is written.
    if (value == 0)
        return "0";

    // 15 significant digits: d.dddddddddddddde+XX
    char buffer[40];
    // At most 22 characters (sign, 15 digits, point, "e", exponent sign, three exponent digits),
    // so the buffer cannot run out.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    std::string_view text(buffer, static_cast<std::size_t>(written - buffer));
    const bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const std::size_t e = text.find('e');
    std::string digits;
    digits.push_back(text[0]);
    // Skips the point at index 1. For 1234.5 the digits become 123450000000000 with exponent 3,
    // and trimming the zeros leaves 12345.
    digits.append(text.substr(2, e - 2));
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    // from_chars accepts a leading minus but not a plus.
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out.push_back('-');
    // Fixed notation for magnitudes in [1E-5, 1E15), judged after rounding.
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out += '0';
            out += decimal_separator;
            // 0.00123 has digits 123 and exponent -3, so two zeros go between the separator and
            // the digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
            // 1200 has digits 12 but needs four integer places, so two zeros are put back; 1234.5
            // goes to the other branch and splits after 1234.
            if (digits.size() <= int_digits) {
                out += digits;
                out.append(int_digits - digits.size(), '0');
            } else {
                out.append(digits, 0, int_digits);
                out += decimal_separator;
                out.append(digits, int_digits);
            }
        }
        return out;
    }
    // Rounding alone can lead here: 999999999999999.9 becomes 1E15.
    out += digits[0];
    if (digits.size() > 1) {
        out += decimal_separator;
        out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

std::int32_t parse_integer(std::string_view text)
{
    // Always throws; the return type only lets callers write return fail() where a value is due.
    auto fail = [&]() -> std::int32_t { throw ConversionError(quoted(text) + " is not a valid integer value"); };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Refuses an empty text, blanks alone and a sign without digits.
    if (i == text.size())
        return fail();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i]))
            return fail();
        value = value * 10 + (text[i] - '0');
        // The limit is one above the largest positive value so that -2147483648 can pass; the
        // range check after the sign refuses a positive 2147483648. Testing after each digit also
        // keeps the 64-bit value from overflowing on long texts.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return fail();
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return fail();
    return static_cast<std::int32_t>(value);
}

double parse_float(std::string_view text, char decimal_separator)
{
    auto fail = [&]() -> double { throw ConversionError(quoted(text) + " is not a valid floating point value"); };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string normal;  // the number with a point, for from_chars
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            normal.push_back('-');
        // A plus is skipped without being copied, since from_chars does not take one in front of a
        // number.
        ++i;
    }
    bool any_digit = false;
    bool separator_seen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            any_digit = true;
            normal.push_back(c);
        } else if (c == decimal_separator && !separator_seen) {
            separator_seen = true;
            normal.push_back('.');
        } else {
            // A second separator stops the loop as well: "1.2.3" ends at the second point and is
            // refused by the end check below.
            break;
        }
    }
    // Refuses texts such as "-", "." or "E5", which have no digit before the exponent.
    if (!any_digit)
        return fail();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            normal.push_back(text[i++]);
        const std::size_t first = i;
        while (i < text.size() && is_digit(text[i]))
            normal.push_back(text[i++]);
        if (i == first)
            return fail();
    }
    if (i != text.size())
        return fail();
    double value = 0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // Catches well-formed numbers outside the range of a double, such as 1E999.
    if (error != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
        return fail();
    return value;
}

} // namespace rcplan
