// The plan of `rcplan study run`: read from its plan file, or made of the grid
// given on the command line.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/study_run_setup.h"
#include "core/network_file.h"

namespace rcplan::cli {

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the tasks running end, no more start.
std::atomic<bool> study_stop{false};

namespace {

// Empty items are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty item. The
// result thus has one item more than the text has commas.
std::vector<std::string> split_list(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

} // namespace

std::string read_plan_file(const std::string& name)
{
    struct stat status {};
    // Refuses devices and sockets before they are opened. A failed stat and a directory both go on
    // to read_text_file.
    if (::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) &&
        !S_ISDIR(status.st_mode))
        throw not_regular_file_error(status.st_mode, "cannot read file", name);
    std::size_t bytes = 0;
    return read_text_file(
        name,
        [&](std::string_view chunk) {
            // Counted chunk by chunk, as a pipe does not tell its length beforehand. The throw
            // ends the reading at the first chunk that passes the limit; a plan of exactly the
            // limit is accepted.
            bytes += chunk.size();
            if (bytes > study::largest_plan_file_bytes)
                throw study::PlanError("plan '" + name + "' is longer than the " +
                                       std::to_string(study::largest_plan_file_bytes) +
                                       " bytes a plan may have: it was not read");
        },
        pipe_writer_wait, &study_stop);
}

// Builds the same kind of plan as a file would give. Networks from files come first, then
// generated ones, each in the order typed.
study::Plan command_line_plan(const StudyOptions& options)
{
    study::Plan plan;
    plan.name = options.name.empty() ? "command line" : options.name;
    plan.seed = options.seed;
    plan.repetitions = options.repetitions;
    plan.text = options.command_line;
    for (const std::string& list : options.networks) {
        for (const std::string& file : split_list(list)) {
            study::NetworkSpec network;
            network.file = file;
            // The name drops folder and extension: nets/a.txt becomes "a".
            network.name = std::filesystem::path(file).stem().string();
            plan.networks.push_back(network);
        }
    }
    for (const std::string& list : options.random_networks) {
        for (const std::string& item : split_list(list)) {
            const std::size_t colon = item.find(':');
            study::NetworkSpec network;
            try {
                std::size_t used = 0;
                network.size = std::stoi(item.substr(0, colon), &used);
                // stoi stops at the first character that is no digit, so the length it used must
                // reach the colon, or the end when there is none. "10x:1" uses 2 of 3 characters
                // and is refused; a plain "10" passes and gets seed 1.
                if (used != std::min(colon, item.size()))
                    throw std::invalid_argument(item);
                // The seed as --seed-value reads it: a decimal number, nothing after it.
                const std::optional<std::uint32_t> seed =
                    colon == std::string::npos ? 1u : read_seed_value(std::string_view(item).substr(colon + 1));
                if (!seed)
                    throw std::invalid_argument(item);
                network.seed = *seed;
            } catch (const std::exception&) {
                throw study::PlanError("--random-network: '" + item + "' is not SIZE:SEED (for example 10:1)");
            }
            if (network.size < 1 || network.size > 100)
                throw study::PlanError("--random-network: the size must be a whole number from 1 to 100");
            // The item 10:1 is named "random-10-s1", and so is a plain 10.
            network.name = "random-" + std::to_string(network.size) + "-s" + std::to_string(network.seed);
            plan.networks.push_back(network);
        }
    }
    if (plan.networks.empty())
        throw study::PlanError("a study needs a plan file, or networks: --network FILE,... or --random-network N:S,...");
    // Taken from a std::map, so the settings reach expand_grid sorted by option name, not in the
    // order typed.
    std::vector<std::pair<std::string, std::vector<std::string>>> grid;
    for (const auto& [name, list] : options.setting_lists)
        grid.emplace_back(name, split_list(list));
    // The one setting without a default here: a grid that leaves out the method is refused before
    // it is expanded.
    if (!options.setting_lists.count("method"))
        throw study::PlanError("--method: give ga, tabu, solve or a comma list of them");
    plan.settings = study::expand_grid(grid);
    return plan;
}

} // namespace rcplan::cli
