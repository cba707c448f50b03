#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace rcplan::cli {

struct BenchGaOptions {
    std::int32_t network_size = 100;
    std::int32_t population = 100;
    std::int32_t generations = 500;
    unsigned threads = 0;          // pricing threads; 0 = all cores
    bool skip_traced_run = false;  // only the run without trace
    std::string workdir;  // default: a fresh folder under the system's temporary folder
};

void add_bench_ga_options(CLI::App& command, BenchGaOptions& options);

// `rcplan bench ga`: one seeded run without trace and one with the trace to a file,
// each timed whole and for its evaluations alone (the wall-clock time the run
// waits for the population to be priced), and the peak memory.
int bench_ga(const BenchGaOptions& options);

} // namespace rcplan::cli
