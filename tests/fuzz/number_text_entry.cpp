// The integer and floating-point conversions, checked against references built from
// the standard library's own conversions on the accepted forms, and the default
// number text form read back by the floating-point conversion.
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/number_text.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, an optional sign, decimal digits and nothing else, within 32 bits.
std::optional<std::int32_t> reference_integer(std::string_view text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    std::string number;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-')
            number = "-";
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i]))
            return std::nullopt;
        number.push_back(text[i]);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// Whether the text has the accepted floating-point form; `normal` gets it with a point.
bool float_form(std::string_view text, char separator, std::string& normal)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        normal.push_back(text[i++]);
    std::size_t digits = 0;
    bool separator_seen = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            ++digits;
            normal.push_back(text[i]);
        } else if (text[i] == separator && !separator_seen) {
            separator_seen = true;
            normal.push_back('.');
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            normal.push_back(text[i++]);
        const std::size_t first = i;
        while (i < text.size() && is_digit(text[i]))
            normal.push_back(text[i++]);
        if (i == first)
            return false;
    }
    return i == text.size();
}

} // namespace

void integer(std::string_view input)
{
    const std::optional<std::int32_t> expected = reference_integer(input);
    try {
        const std::int32_t value = parse_integer(input);
        fuzz_check(expected && *expected == value, input);
        fuzz_check(parse_integer(std::to_string(value)) == value, input);
    } catch (const ConversionError& error) {
        fuzz_check(!expected, input);
        const std::string message = "'" + std::string(input) + "' is not a valid integer value";
        fuzz_check(error.what() == shown_message(message), input);
    }
}

void floating_point(std::string_view input)
{
    if (input.empty())
        return;
    const char separator = (static_cast<unsigned char>(input[0]) & 1) ? ',' : '.';
    const std::string_view text = input.substr(1);
    std::string normal;
    const bool form = float_form(text, separator, normal);
    // strtod of the C locale, which reads a point.
    errno = 0;
    const double expected = form ? std::strtod(normal.c_str(), nullptr) : 0.0;
    const bool in_range = form && errno != ERANGE && std::isfinite(expected);
    try {
        const double value = parse_float(text, separator);
        fuzz_check(form, text);
        fuzz_check(std::isfinite(value), text);
        if (in_range)
            fuzz_check(value == expected, text);
        // The default text form reads back to the value rounded to 15 digits (away
        // from the ends of the range, where that rounding leaves it).
        if (value == 0 || (std::fabs(value) > 1e-300 && std::fabs(value) < 1e300)) {
            const std::string shown = format_number(value, separator);
            const double again = parse_float(shown, separator);
            fuzz_check(std::fabs(again - value) <= std::fabs(value) * 1e-14, text);
        }
    } catch (const ConversionError& error) {
        fuzz_check(!in_range, text);
        const std::string message = "'" + std::string(text) + "' is not a valid floating point value";
        fuzz_check(error.what() == shown_message(message), text);
    }
}

} // namespace rcplan::fuzz
