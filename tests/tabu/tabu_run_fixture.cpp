/*
 * Sets up, runs and cleans away the surroundings of one tabu search, so that a test only fills in
 * parameters and reads results. The constructor makes an empty result folder, run can be called
 * several times on the same session, and the file readers are meant for after a run, when the data
 * file is closed. Network, random source, history, display and stop flag carry over from one run
 * to the next.
 */
#include "tabu_run_fixture.h"

#include <unistd.h>

#include "core/network_file.h"

namespace rcplan::testing {

// The process id keeps test programs running side by side apart; within one program, sessions
// alive together need different names.
TabuSession::TabuSession(const std::string& name)
    : root(std::filesystem::temp_directory_path() / ("rcplan_tabu_" + name + "_" + std::to_string(::getpid()))),
      folder(root / "Files")
{
    // A folder left by an earlier process with the same id would mix its files in.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(folder);
}

TabuSession::~TabuSession()
{
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void TabuSession::run(const TabuParameters& parameters)
{
    // A network of the right size is left alone, so weights and flags loaded by the test reach the
    // search.
    if (network.size() != parameters.network_size)
        network.resize(parameters.network_size);
    // Each run counts from zero.
    evaluation_count = 0;
    generate_weights = true;
    data_file.open(folder);
    // The values go by position and must keep the order RunContext expects.
    RunContext context{network,      random,        evaluation_count, cost,     generate_weights,
                       random_network, data_file,   history,          *display, stop_requested,
                       decimal_separator, folder,   elapsed_time};
    if (clock)
        context.clock = clock;
    run_tabu_search(context, parameters);
    data_file.close();
}

std::string TabuSession::data_file_text() const { return read_text_file(folder / data_file_name); }

std::string TabuSession::best_layout_file_text() const { return read_text_file(folder / best_layout_file_name); }

TabuParameters tabu_parameters(std::int32_t iterations, std::int32_t network_size,
                               tabu::NeighbourhoodKind neighbourhood_operator, tabu::NeighbourhoodSize neighbourhood_size,
                               std::int32_t initial_set_size, std::int32_t tabu_interval, unsigned threads)
{
    TabuParameters parameters;
    parameters.iteration_count = iterations;
    parameters.network_size = network_size;
    parameters.neighbourhood_operator = neighbourhood_operator;
    parameters.neighbourhood_size = neighbourhood_size;
    parameters.initial_set_size = initial_set_size;
    parameters.tabu_interval = tabu_interval;
    parameters.threads = threads;
    return parameters;
}

Network zero_layout_network(const std::vector<std::int32_t>& update_weights)
{
    // The list must hold at least 16 values, as its index is not checked.
    Network network(4);
    for (std::int32_t p = 0; p < 16; ++p) {
        network[p].reporting = 0;
        network[p].call_weight = 1;
        network[p].update_weight = update_weights[static_cast<std::size_t>(p)];
    }
    return network;
}

} // namespace rcplan::testing
