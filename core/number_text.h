#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rcplan {

// A text that does not convert to a number. what() is the message the user sees,
// for example "'abc' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The default text form of a double: rounded to 15 significant digits, trailing
// zeros dropped; fixed notation for 0 and for magnitudes in [1E-5, 1E15), otherwise
// mantissa, "E" and the exponent (sign only when negative): 1E-6, 2.5E20.
std::string format_number(double value, char decimal_separator = '.');

// Decimal integer: optional leading blanks, optional sign, digits, nothing after,
// within 32 bits. Throws ConversionError "'<text>' is not a valid integer value".
std::int32_t parse_integer(std::string_view text);

// Floating point with the given decimal separator: optional leading blanks, optional
// sign, digits with at most one separator (at least one digit), optional exponent
// (E or e, optional sign, digits), nothing after. Throws ConversionError
// "'<text>' is not a valid floating point value".
double parse_float(std::string_view text, char decimal_separator);

// Rounds to the nearest integer, an exact half to the even neighbour.
double round_half_even(double value) noexcept;

} // namespace rcplan
