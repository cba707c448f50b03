#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/cost/cost_model.h"

namespace CLI {
class App;
}

namespace rcplan::cli {

// The options of `rcplan exact`.
struct ExactCommandOptions {
    std::string network_file;            // a network file, or
    std::int32_t network_size = 0;       // a generated network of this size
    std::optional<std::uint32_t> seed_value;  // drawn from this seed (default 1, as rcplan run)
    std::string method = "auto";         // auto, enumerate or branch-and-bound
    CostModel cost_model = CostModel::rcplan;
    unsigned threads = 0;                // 0: every core
    bool progress = false;
    bool json = false;
    bool force = false;                  // start even when the estimate is long
    double seconds = 0;                  // end the search after this long (0: no limit)
    bool profile = false;                // where the branch and bound's nodes went
    bool lower_bound = false;            // a proven lower bound instead of the optimum
    std::optional<double> upper;         // a known cost, for the gap
    std::int32_t band_rows = 0;          // rows per band of a banded lower bound (0: by size)
    std::string checkpoint;              // the branch and bound's solved stages, kept and resumed
    std::string workdir;
    std::optional<char> decimal_separator;  // default: the locale's
};

void add_exact_options(CLI::App& command, ExactCommandOptions& options);

// `rcplan exact`: the optimum of a small network with the number of optimal
// layouts, written to Files/optimum; with --lower-bound, a proven lower bound on
// the cost of a network up to 10 x 10 and its gap (nothing written, status 0
// unless stopped by a signal or refused). Exit status 0 when proven, 2 for a network or
// option it cannot take or a file error, 130 when stopped by SIGINT (the best
// layout so far is printed and written, and said not to be proven), 1 when its
// --seconds ran out before the proof (printed as a stop by SIGINT is).
int run_exact(const ExactCommandOptions& options);

} // namespace rcplan::cli
