// The options of `rcplan solve` and `rcplan exact`: the input's lines are the
// arguments after the command's name. Whatever they are, parsing either refuses
// them with CLI11's error (a value the options' own checks refuse with a message
// of its own) or gives options within the ranges the commands promise: a time
// budget that is a finite number, never NaN or an infinity, counts and sizes in
// their ranges, names from their lists. The search itself never starts.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "cli/exact_command.h"
#include "cli/solve_command.h"
#include "solver/exact_pricer.h"
#include "tests/fuzz/fuzz_entries.h"

namespace rcplan::fuzz {

namespace {

// The input's lines, last first as CLI11 takes them.
std::vector<std::string> arguments_of(std::string_view input)
{
    std::vector<std::string> arguments;
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        arguments.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::reverse(arguments.begin(), arguments.end());
    return arguments;
}

// Parses; false when refused, after checking that a refusal says something.
bool parsed(CLI::App& command, std::string_view input)
{
    try {
        command.parse(arguments_of(input));
    } catch (const cli::OptionValueError& error) {
        // Printed alone: it must name the option it refuses.
        fuzz_check(shown_message(error.what()).starts_with("--"), input);
        return false;
    } catch (const CLI::Error&) {
        return false;
    }
    return true;
}

void check_common(std::optional<char> separator, CostModel model, unsigned threads, std::string_view input)
{
    if (separator)
        fuzz_check(*separator == '.' || *separator == ',', input);
    fuzz_check(cost_model_from_name(cost_model_name(model)) == model, input);
    fuzz_check(threads <= cli::most_threads, input);
}

} // namespace

void solve_options(std::string_view input)
{
    CLI::App command("solve");
    cli::SolveOptions options;
    cli::add_solve_options(command, options);
    if (!parsed(command, input))
        return;
    if (options.seconds) {
        fuzz_check(std::isfinite(*options.seconds), input);
        fuzz_check(*options.seconds >= 0 && *options.seconds <= 1e9, input);
    }
    if (options.evaluations)
        fuzz_check(*options.evaluations >= 0 && *options.evaluations <= (std::int64_t{1} << 60), input);
    fuzz_check(options.network_size >= 4 && options.network_size <= 100, input);
    check_common(options.decimal_separator, options.cost_model, options.threads, input);
}

void exact_options(std::string_view input)
{
    CLI::App command("exact");
    cli::ExactCommandOptions options;
    cli::add_exact_options(command, options);
    if (!parsed(command, input))
        return;
    // 0 stands for no size given.
    fuzz_check(options.network_size >= 0 && options.network_size <= solver::largest_exact_size, input);
    fuzz_check(options.method == "auto" || options.method == "enumerate" || options.method == "branch-and-bound",
               input);
    check_common(options.decimal_separator, options.cost_model, options.threads, input);
}

} // namespace rcplan::fuzz
