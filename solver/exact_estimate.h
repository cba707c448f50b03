#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rcplan::solver {

// How long an exact search would take, in words enough to tell whether to wait:
// "3 min 20 s", "2.5 h", "40 days".
std::string duration_text(double seconds);

// Guesses what the branch and bound's stages still to come take from how the last
// row of stages grew: toward the first cell they get dearer by a roughly steady
// factor. Stages too short to time well give no guess.
class StageClock {
public:
    explicit StageClock(std::int32_t row);

    // The seconds the stages before `first` are likely to take, the stage of
    // `first` having taken `seconds`; 0 for no guess.
    double remaining_after(std::int32_t first, double seconds);

private:
    std::size_t row_;
    std::vector<double> seconds_;
};

} // namespace rcplan::solver
