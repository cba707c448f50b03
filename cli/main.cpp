/*
 * Builds the command line parser, runs the one command that was named and turns every outcome into
 * an exit status. Option structs are filled while the arguments are parsed, and the matching
 * command function then receives its struct. Exceptions that escape a command are printed in main,
 * which starts from a failing status so that they need no status of their own. Standard output is
 * checked last, after success and failure alike, because buffered output can still fail once a
 * command has returned. The text for exhausted memory is shared state: a command may replace it
 * before starting its work.
 */
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "cli/bench_ga.h"
#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/cost_commands.h"
#include "cli/exact_command.h"
#include "cli/graph_commands.h"
#include "cli/run_options.h"
#include "cli/run_runs.h"
#include "cli/solve_command.h"
#include "cli/stop_signals.h"
#include "cli/study_command.h"

namespace {

using namespace rcplan::cli;

// What running out of memory says; a run's own words where a run was asked for.
std::string_view out_of_memory_message = out_of_memory_command_message;

// Registers the commands, parses, then dispatches on the subcommand that was parsed. The option
// structs are locals of this function because parsing writes into them and the command reads them
// afterwards, so they must live across both steps.
int run_command_line(int argc, char** argv)
{
    CLI::App app("rcplan: reporting-cell planning with a genetic algorithm, tabu search or the solver, headless", "rcplan");
    // Exactly one subcommand is required, so a bare call ends as a parse error instead of reaching
    // the dispatch below. bench sets the same rule for its own subcommands.
    app.require_subcommand(1);
    app.set_version_flag("--version", "rcplan " RCPLAN_VERSION);

    RunOptions run_options;
    CLI::App* run = app.add_subcommand("run", "one or more runs, with the checks, files and records of \"Uruchom\"");
    add_run_options(*run, run_options);

    SolveOptions solve_options;
    CLI::App* solve = app.add_subcommand("solve", "the best layout the search finds within a time or evaluation budget");
    add_solve_options(*solve, solve_options);

    CostOptions cost_options;
    CLI::App* cost = app.add_subcommand("cost", "price the layout held in a network file");
    add_cost_options(*cost, cost_options);

    ExactCommandOptions exact_options;
    CLI::App* exact = app.add_subcommand("exact", "the proven optimum of a small network, into Files/optimum");
    add_exact_options(*exact, exact_options);

    CLI::App* bench = app.add_subcommand("bench", "reproducible timing");
    bench->require_subcommand(1);
    BenchCostOptions bench_cost_options;
    CLI::App* bench_cost_command = bench->add_subcommand("cost", "median time of pricing a network file's layout");
    add_bench_cost_options(*bench_cost_command, bench_cost_options);
    BenchSolveOptions bench_solve_options;
    CLI::App* bench_solve_command =
        bench->add_subcommand("solve", "quality of rcplan solve at a fixed budget: best, mean, worst cost and time");
    add_bench_solve_options(*bench_solve_command, bench_solve_options);
    BenchGaOptions ga_options;
    CLI::App* bench_ga_command = bench->add_subcommand("ga", "a whole genetic algorithm run, with and without trace");
    add_bench_ga_options(*bench_ga_command, ga_options);

    NetworkConvertOptions convert_options;
    NetworkInfoOptions info_options;
    const NetworkCommands network = add_network_commands(app, convert_options, info_options);

    StudyOptions study_options;
    const StudyCommands study = add_study_commands(app, study_options);
    // Joins the arguments with single spaces, program name first and no leading space: rcplan,
    // study, run become "rcplan study run". It is done before parsing, so the text is ready for
    // whichever study command runs.
    for (int k = 0; k < argc; ++k)
        study_options.command_line += (k ? " " : "") + std::string(argv[k]);

    try {
        app.parse(argc, argv);
    } catch (const OptionValueError& error) {
        print_error(error.what());
        return exit_message;
    } catch (const CLI::ParseError& error) {
        // CLI11 also delivers --help and --version as parse errors, and exit prints their text and
        // returns 0. Its codes for real errors start at 100, and they are all reduced to
        // exit_message here.
        const int status = app.exit(error);
        return status == 0 ? 0 : exit_message;
    }

    if (run->parsed()) {
        // Set before the run starts, since main prints this text after the stack of run_runs has
        // been unwound.
        out_of_memory_message = "Brak pamięci na tablice tego przebiegu.";
        return run_runs(run_options);
    }
    if (study.run->parsed())
        return study_run(study_options);
    if (study.report->parsed())
        return study_report(study_options);
    if (study.exporter->parsed())
        return study_export(study_options);
    if (study.merge->parsed())
        return study_merge(study_options);
    if (solve->parsed())
        return solve_command(solve_options);
    if (cost->parsed())
        return price_network_file(cost_options);
    if (bench_cost_command->parsed())
        return bench_cost(bench_cost_options);
    if (exact->parsed())
        return run_exact(exact_options);
    if (bench_solve_command->parsed())
        return bench_solve(bench_solve_options);
    if (network.convert->parsed())
        return network_convert(convert_options);
    if (network.info->parsed())
        return network_info(info_options);
    if (bench_ga_command->parsed())
        return bench_ga(ga_options);
    // Reached only when the parsed command has no branch above, so a newly added command fails
    // until it is dispatched here.
    return exit_message;
}

// Output that could not be written is a failure: the status of a command that
// otherwise succeeded becomes exit_message, with the reason.
int check_standard_output(int status)
{
    // Cleared first so that an older, unrelated errno is not reported as the reason.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;  // std::cout writes through it
    // Saved at once, because later library calls may change errno.
    const int error = errno;
    // A flush can succeed with nothing left to write although an earlier write failed; the error
    // flags of stdout and std::cout still remember that failure.
    if (flushed && !std::ferror(stdout) && !std::cout.fail())
        return status;
    std::fprintf(stderr, "cannot write to standard output: %s\n", std::strerror(error ? error : EIO));
    // A status that already tells of a failure is kept: a run stopped by SIGINT still ends with
    // 130, that is 128 + 2.
    return status == exit_success ? exit_message : status;
}

} // namespace

// rcplan: the headless runner. Exit status 2 for a failed check, a file error, a
// bad option, output that could not be written or memory that ran out; 128 + the
// signal when a run was stopped by SIGINT, SIGTERM or SIGHUP.
int main(int argc, char** argv)
{
    report_lost_writes_as_errors();
    int status = exit_message;
    try {
        status = run_command_line(argc, argv);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to come first or the
        // message chosen for exhausted memory would not be used.
        print_error(out_of_memory_message);
    } catch (const std::exception& error) {
        print_error(error.what());
    }
    return check_standard_output(status);
}
