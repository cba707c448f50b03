#include "cli/cost_commands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <vector>

#include "cli/run_runs.h"
#include "control/run_command.h"
#include "core/cost/cost_model.h"
#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"

namespace rcplan::cli {

namespace {

// The network of a file with its total call weight, or nothing after printing why not.
std::optional<Network> read_network(const std::string& file)
{
    try {
        Network network = load_network_text(read_network_file(file)).network;
        network.compute_total_call_weight();
        if (network.total_call_weight == 0) {
            std::fprintf(stderr, "%s\n", std::string(zero_call_weight_message).c_str());
            return std::nullopt;
        }
        return network;
    } catch (const NetworkValueError& error) {
        std::fprintf(stderr, "%s:%zu: %s\n", file.c_str(), error.line(), error.what());
        return std::nullopt;
    } catch (const NetworkLoadError& error) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.what());
        return std::nullopt;
    }
}

} // namespace

std::optional<CostModel> cost_model_option(const std::optional<std::string>& text)
{
    if (!text)
        return CostModel::rcplan;
    const std::optional<CostModel> model = cost_model_from_name(*text);
    if (!model)
        std::fprintf(stderr, "--cost-model: '%s' is not one of rcplan, literature\n", text->c_str());
    return model;
}

int price_network_file(const std::string& file, bool vicinity, char decimal_separator, CostModel model)
{
    const std::optional<Network> network = read_network(file);
    if (!network)
        return exit_message;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost(evaluation_count, model);
    // The literature's total is the exact figure published results give; its
    // per-call value is the one comparable with this program's own costs.
    const CostTotal total = model == CostModel::literature ? cost.literature_model().layout_total(*network) : 0;
    const double value = model == CostModel::literature
                             ? static_cast<double>(total) / static_cast<double>(network->total_call_weight)
                             : cost.layout_cost(*network);
    if (vicinity) {
        const std::span<const std::int32_t> grid = cost.vicinity_grid();
        const std::int32_t n = network->size();
        std::string line;
        for (std::int32_t r = 0; r < n; ++r) {
            line.clear();
            for (std::int32_t c = 0; c < n; ++c) {
                if (c > 0)
                    line += ' ';
                line += std::to_string(grid[static_cast<std::size_t>(r * n + c)]);
            }
            std::printf("%s\n", line.c_str());
        }
    }
    if (model == CostModel::literature) {
        std::printf("%s %s\n", cost_total_text(total).c_str(), format_number(value, decimal_separator).c_str());
    } else {
        std::printf("%s\n", format_number(value, decimal_separator).c_str());
    }
    return exit_success;
}

int bench_cost(const std::string& file, int repeat, CostModel model)
{
    const std::optional<Network> network = read_network(file);
    if (!network)
        return exit_message;
    std::atomic<std::int64_t> evaluation_count{0};
    CostFunction cost(evaluation_count, model);
    const std::vector<std::int32_t> layout = network->layout();
    double value = cost.layout_cost(*network, layout);  // warms the work arrays
    std::vector<double> microseconds;
    microseconds.reserve(static_cast<std::size_t>(repeat));
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        value = cost.layout_cost(*network, layout);
        microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    const std::size_t middle = microseconds.size() / 2;
    const double median = microseconds.size() % 2 == 1 ? microseconds[middle]
                                                       : (microseconds[middle - 1] + microseconds[middle]) / 2;
    std::printf("%.3f %s\n", median, format_number(value).c_str());
    return exit_success;
}

} // namespace rcplan::cli
