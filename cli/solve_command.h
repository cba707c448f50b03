#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace rcplan::cli {

// The options of `rcplan solve`.
struct SolveOptions {
    std::string network_file;         // a network to load; else one is generated
    std::int32_t network_size = 10;   // size of a generated network
    std::uint32_t seed_value = 1;     // the generated network's and the search's seed
    std::optional<double> seconds;    // time budget (10 s when no budget is given)
    std::optional<std::int64_t> evaluations;
    unsigned threads = 0;             // 0: all cores
    std::string workdir;
    std::optional<std::string> decimal_separator;
    bool json = false;
    bool progress = false;
};

void add_solve_options(CLI::App& command, SolveOptions& options);

// `rcplan solve`: the best layout the search finds within the budget (or until
// SIGINT), printed as its cost and layout text and written to Files/optimum.
int solve_command(const SolveOptions& options);

} // namespace rcplan::cli
