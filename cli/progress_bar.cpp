/*
 * Draws a progress line and rewrites it in place. start sets the label and the clock, update
 * redraws at a limited rate, and finish ends the line; text builds the string from its arguments
 * alone.
 */
#include "cli/progress_bar.h"

#include <cstdio>

#include "experiment/run_timing.h"

namespace rcplan::cli {

std::string ProgressBar::text(std::string_view label, std::int32_t done, std::int32_t total, double seconds)
{
    constexpr int width = 30;
    const double share = total > 0 ? static_cast<double>(done) / total : 0;
    // Rounded down: 50 of 200 is 7.5, so 7 '#' and 23 '.'. done must lie between 0 and total, or a
    // count turns negative.
    const int filled = static_cast<int>(share * width);
    std::string bar = std::string(label) + " [";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '.');
    bar += "] " + std::to_string(done) + "/" + std::to_string(total);
    const double rate = seconds > 0 ? done / seconds : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "  %.1f/s", rate);
    bar += buffer;
    bar += "  left ";
    // Uses the average rate since the start: 50 done in 10 s is 5.0/s, so 150 more take 30 s.
    bar += rate > 0 ? duration_text(whole_seconds((total - done) / rate)) : "--:--:--";
    return bar;
}

void ProgressBar::start(std::string label)
{
    label_ = std::move(label);
    started_ = std::chrono::steady_clock::now();
    drawn_ = {};
}

void ProgressBar::update(std::int32_t done, std::int32_t total)
{
    const auto now = std::chrono::steady_clock::now();
    // The first call and the last step skip the limit, so the bar ends full.
    if (drawing_ && done < total && now - drawn_ < std::chrono::milliseconds(100))
        return;
    drawn_ = now;
    drawing_ = true;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    std::fprintf(out_, "\r%s", text(label_, done, total, seconds).c_str());
    std::fflush(out_);
}

void ProgressBar::finish()
{
    if (drawing_)
        std::fputc('\n', out_);
    drawing_ = false;
}

} // namespace rcplan::cli
