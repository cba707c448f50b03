#pragma once

#include <string>
#include <string_view>

namespace rcplan {

// The wall-clock time of day as "hh:mm:ss" (24-hour clock, leading zeros).
std::string current_time_text();

// The duration between two "hh:mm:ss" texts as "h:mm:ss" with each part at least
// two digits ("01:02:05"; hours take as many digits as they need). A run past
// midnight is measured modulo 24 hours.
std::string measure_elapsed_time(std::string_view start_text, std::string_view end_text);

} // namespace rcplan
