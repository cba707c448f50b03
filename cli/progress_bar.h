#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace rcplan::cli {

// A one-line progress bar on standard error: generations or steps done of the
// total, their rate and the time left. Redrawn at most ten times a second.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out = stderr) : out_(out) {}

    void start(std::string label);
    void update(std::int32_t done, std::int32_t total);
    // Ends the line, if one was drawn.
    void finish();

    // The bar's text for `done` of `total` after `seconds` (exposed for tests).
    static std::string text(std::string_view label, std::int32_t done, std::int32_t total, double seconds);

private:
    std::FILE* out_;
    std::string label_;
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point drawn_{};
    bool drawing_ = false;
};

} // namespace rcplan::cli
