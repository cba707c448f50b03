#include "experiment/run_timing.h"

#include <cstdio>
#include <ctime>

namespace rcplan {

namespace {

int two_digits(std::string_view text, std::size_t at)
{
    if (text.size() < at + 2)
        return 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
    return digit(text[at]) * 10 + digit(text[at + 1]);
}

int seconds_of_day(std::string_view text)
{
    return two_digits(text, 0) * 3600 + two_digits(text, 3) * 60 + two_digits(text, 6);
}

std::string padded(long value)
{
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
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
    long d = seconds_of_day(end_text) - seconds_of_day(start_text);
    if (d < 0)
        d += 24 * 3600;  // the run passed midnight
    const long h = d / 3600;
    const long m = (d - h * 3600) / 60;
    const long s = d - h * 3600 - m * 60;
    return padded(h) + ":" + padded(m) + ":" + padded(s);
}

} // namespace rcplan
