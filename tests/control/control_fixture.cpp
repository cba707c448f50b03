/*
 * Builds the small inputs that control tests start from and reads back the files a run leaves,
 * with the tabu search inputs made by changing the genetic algorithm ones.
 */
#include "control_fixture.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace rcplan::control_testing {

RunControls small_ga_controls()
{
    RunControls controls;
    controls.crossover_text = "0.8";
    controls.mutation_text = "0.05";
    controls.network_size_text = "4";
    controls.iteration_text = "3";
    controls.population_text = "10";
    controls.elite_size_text = "3";
    controls.elite_percent_text = "5";
    controls.seed_text = "z ziarnem";
    return controls;
}

RunControls small_tabu_controls()
{
    RunControls controls = small_ga_controls();
    controls.tabu_search_checked = true;
    controls.operator_text = "1 komórka";
    controls.neighbourhood_text = "calosc";
    controls.initial_set_text = "";
    controls.tabu_interval_text = "3";
    return controls;
}

std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives a marker text, so a test can tell it from an empty file,
    // which gives "".
    if (!in)
        return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace rcplan::control_testing
