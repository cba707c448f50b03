/*
 * Converts between clock texts and counts of seconds. measure_elapsed_time turns both texts into
 * seconds since midnight and passes the difference to duration_text, which pads the hours to two
 * digits by default.
 */
#include "experiment/run_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace rcplan {

namespace {

int two_digits(std::string_view text, std::size_t at)
{
    if (text.size() < at + 2)
        return 0;
    // A character that is not a digit counts as 0, so malformed text still gives a number.
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
    return digit(text[at]) * 10 + digit(text[at + 1]);
}

int seconds_of_day(std::string_view text)
{
    return two_digits(text, 0) * 3600 + two_digits(text, 3) * 60 + two_digits(text, 6);
}

} // namespace

std::string current_time_text()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::string measure_elapsed_time(std::string_view start_text, std::string_view end_text)
{
    int d = seconds_of_day(end_text) - seconds_of_day(start_text);
    // From 23:59:50 to 00:00:10 the difference is 10 - 86390 = -86380, which becomes 20 seconds.
    if (d < 0)
        d += 24 * 3600;  // the run passed midnight
    return duration_text(d);
}

std::string duration_text(std::int64_t seconds, int hour_digits)
{
    const std::int64_t d = std::max<std::int64_t>(seconds, 0);
    // For 3725 seconds: h = 1, m = 125 / 60 = 2, s = 5.
    const std::int64_t h = d / 3600;
    const std::int64_t m = (d - h * 3600) / 60;
    const std::int64_t s = d - h * 3600 - m * 60;
    std::string text = std::to_string(h);
    if (text.size() < static_cast<std::size_t>(std::max(hour_digits, 0)))
        text.insert(0, static_cast<std::size_t>(hour_digits) - text.size(), '0');
    text += m < 10 ? ":0" : ":";
    text += std::to_string(m);
    text += s < 10 ? ":0" : ":";
    text += std::to_string(s);
    return text;
}

std::int64_t whole_seconds(double seconds)
{
    constexpr double longest = 1e12;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(seconds > 0))
        return 0;
    return std::llround(std::min(seconds, longest));
}

} // namespace rcplan
