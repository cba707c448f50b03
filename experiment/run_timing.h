#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rcplan {

// The wall-clock time of day as "hh:mm:ss" (24-hour clock, leading zeros).
std::string current_time_text();

// The duration between two "hh:mm:ss" texts as "h:mm:ss" with each part at least
// two digits ("01:02:05"; hours take as many digits as they need). A run past
// midnight is measured modulo 24 hours.
std::string measure_elapsed_time(std::string_view start_text, std::string_view end_text);

// A duration of `seconds` as hours, minutes and seconds separated by colons:
// minutes and seconds two digits each, hours at least `hour_digits` digits and as
// many more as they need ("01:02:05" with two, "1:02:05" with one, "100:00:00").
// A negative duration counts as 0.
std::string duration_text(std::int64_t seconds, int hour_digits = 2);

// `seconds` rounded to the nearest whole second (a half away from zero); negative
// or not a number gives 0, and the count stops at 10^12 (some 30,000 years).
std::int64_t whole_seconds(double seconds);

} // namespace rcplan
