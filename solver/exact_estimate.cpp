/*
 * Puts a number of seconds into rough words and projects the time of a search's remaining stages
 * from the stages timed so far. The projection depends on history, so remaining_after has to be
 * called once for each stage, in the order they are solved.
 */
#include "solver/exact_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rcplan::solver {

std::string duration_text(double seconds)
{
    char buffer[64];
    if (!std::isfinite(seconds) || seconds > 1e12)
        return "far longer than a lifetime";
    if (seconds < 1)
        return "under a second";
    // The limits lie above one unit so that rounding stays mild: 5400 s reads 90 min, not 2 h, and
    // 9000 s reads 2.5 h.
    if (seconds < 120)
        std::snprintf(buffer, sizeof buffer, "%.0f s", seconds);
    else if (seconds < 2 * 3600)
        std::snprintf(buffer, sizeof buffer, "%.0f min", seconds / 60);
    else if (seconds < 3 * 86400)
        std::snprintf(buffer, sizeof buffer, "%.1f h", seconds / 3600);
    else if (seconds < 3 * 365.25 * 86400)
        std::snprintf(buffer, sizeof buffer, "%.0f days", seconds / 86400);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f years", seconds / (365.25 * 86400));
    return buffer;
}

StageClock::StageClock(std::int32_t row) : row_(static_cast<std::size_t>(std::max(row, 1))) {}

double StageClock::remaining_after(std::int32_t first, double seconds)
{
    // Short stages are recorded too, since later ones are compared with them; the floor keeps the
    // division below from meeting a zero.
    seconds_.push_back(std::max(seconds, 1e-9));
    const std::size_t n = seconds_.size();
    if (n <= row_ || seconds < 0.5)
        return 0;
    // The growth per stage is the row_-th root of the growth over a row: with a row of 4, going
    // from 1 s to 16 s gives 2. With first = 3 the guess is then 32 + 64 + 128 = 224 s.
    const double growth =
        std::clamp(std::pow(seconds_[n - 1] / seconds_[n - 1 - row_], 1.0 / static_cast<double>(row_)), 1.0, 64.0);
    double remaining = 0;
    double stage = seconds_[n - 1];
    for (std::int32_t p = first - 1; p >= 0 && remaining < 1e15; --p) {
        stage *= growth;
        remaining += stage;
    }
    return remaining;
}

} // namespace rcplan::solver
