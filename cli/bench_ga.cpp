/*
 * Times genetic algorithm runs from start to end and prints how the total compares with the time
 * spent pricing layouts. The command takes the result folder's lock, does one run without a trace
 * and, unless told otherwise, a second with the trace going to a file; both use the same settings,
 * each in a session of its own. A stop flag shared by the whole file is checked before each run
 * and passed on to the session during it. The table is printed only when the requested runs have
 * finished, and its ratios take the untraced run's pricing time as their base.
 */
#include "cli/bench_ga.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "cli/cli_presenter.h"
#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/integer_option.h"
#include "cli/stop_signals.h"
#include "control/run_command.h"
#include "core/worker_pool.h"

namespace rcplan::cli {

namespace {

// Set by SIGINT, SIGTERM or SIGHUP (see StopSignals): the run under way ends, the
// folder is cleaned up and nothing is timed.
std::atomic<bool> bench_stop{false};

// The command line's presenter, passing a stop signal on to the run.
class BenchPresenter : public CliPresenter {
public:
    // Keeps a reference, so the session must outlive the presenter; timed_run declares the session
    // first for that reason.
    explicit BenchPresenter(Session& session) : session_(session) {}

    // The stop flag is looked at only when progress is reported, so a signal takes effect at the
    // next report and not at once.
    void progress(std::int32_t done, std::int32_t total) override
    {
        CliPresenter::progress(done, total);
        if (bench_stop.load())
            session_.stop_requested = true;
    }

private:
    Session& session_;
};

// Figures of one finished run. The evaluation and draw times are measured inside the run, and
// trace_bytes stays 0 when there is no trace file.
struct Timing {
    double seconds = 0;
    double evaluation_seconds = 0;
    double draw_seconds = 0;
    std::int64_t evaluations = 0;
    std::uintmax_t trace_bytes = 0;
    double peak_megabytes = 0;
};

// The system reports the high-water mark of the whole process, not of one run, so the value read
// after the second run can't be below the first. A reading of 204800 gives 200 MB.
double peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// An empty trace_file means a run without a trace. The result is empty when a stop came first or
// the run did not end as finished, so a caller never gets figures of a partial run.
std::optional<Timing> timed_run(const BenchGaOptions& options, const std::filesystem::path& workdir,
                                const std::filesystem::path& trace_file)
{
    if (bench_stop.load())
        return std::nullopt;  // stopped before it started: nothing run, nothing written
    Session session;
    session.start_directory = workdir;
    session.ga.time_evaluations = true;
    RunControls controls;
    // The controls take numbers as text. The seed text and the rates are fixed, so the plain and
    // the traced run differ only in the trace.
    controls.iteration_text = std::to_string(options.generations);
    controls.network_size_text = std::to_string(options.network_size);
    controls.seed_text = "z ziarnem";
    controls.population_text = std::to_string(options.population);
    controls.elite_percent_text = "5";
    controls.crossover_text = "0.8";
    controls.mutation_text = "0.01";
    controls.tabu_threads = options.threads;

    BenchPresenter presenter(session);
    if (!trace_file.empty())
        presenter.trace_pane.open(trace_file.string());
    const auto start = std::chrono::steady_clock::now();
    const RunResult result = run_command(session, controls, presenter, presenter);
    presenter.show(result.messages);
    const std::optional<RunOutcome>& outcome = result.outcome;
    // Closing comes before the clock is read, so its time counts towards the run, and before the
    // file size is taken below.
    presenter.trace_pane.close();
    Timing timing;
    timing.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome || outcome->kind != RunOutcome::Kind::finished)
        return std::nullopt;
    timing.evaluation_seconds = std::chrono::duration<double>(session.ga.evaluation_time).count();
    timing.draw_seconds = std::chrono::duration<double>(session.ga.draw_time).count();
    timing.evaluations = session.evaluation_count.load();
    std::error_code error;
    if (!trace_file.empty())
        timing.trace_bytes = std::filesystem::file_size(trace_file, error);
    timing.peak_megabytes = peak_megabytes();
    return timing;
}

void print_row(const char* name, double seconds, double ratio, const std::string& note)
{
    std::printf("%-26s %9.3f %8.2f%s%s\n", name, seconds, ratio, note.empty() ? "" : "   ", note.c_str());
}

// The pattern must hold exactly one floating-point conversion, such as "%.1f us each"; text beyond
// 63 characters is cut off.
std::string format(const char* pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

} // namespace

void add_bench_ga_options(CLI::App& command, BenchGaOptions& options)
{
    add_integer_option(command, "--size", options.network_size, {4, 100},
                       "cells a side of the network, 4 to 100 (default 100)")
        ->type_name("N");
    add_integer_option(command, "--population", options.population, {10, 100, 10},
                       "population, 10 to 100 in steps of 10 (default 100)")
        ->type_name("N");
    add_integer_option(command, "--generations", options.generations, {1, 500}, "generations, 1 to 500 (default 500)")
        ->type_name("N");
    add_thread_count_option(command, "--threads", options.threads, "threads that price the population");
    command.add_flag("--no-trace", options.skip_traced_run, "leave out the run with the trace to a file");
    add_workdir_option(command, options.workdir, "the runs' result files and trace file go to it",
                       "a new folder under the system's temporary folder, removed at the end");
}

int bench_ga(const BenchGaOptions& options)
{
    // Before any work: a stop before the first run ends the command with nothing run.
    bench_stop.store(false);
    // Created after the flag is cleared; the other way round, a signal arriving in between would
    // be wiped out.
    const StopSignals signals(bench_stop);
    std::error_code error;
    std::filesystem::path workdir = options.workdir;
    // Noted before workdir is filled in, because only a folder made here may be deleted at the
    // end; a folder the user named is kept.
    const bool own_workdir = workdir.empty();
    if (own_workdir)
        workdir = std::filesystem::temp_directory_path(error) / ("rcplan-bench-ga-" + std::to_string(::getpid()));
    std::filesystem::create_directories(workdir, error);
    // Declared outside the try block so that the lock, once taken, is held through both runs until
    // the function returns.
    std::optional<ResultFolderLock> folder_lock;
    try {
        folder_lock.emplace(workdir / result_folder_name);
    } catch (const ResultFolderBusy& busy) {
        print_error(busy.what());
        return exit_message;
    }

    std::printf("rcplan bench ga: network %d x %d, population %d, %d generations, seed \"z ziarnem\", "
                "%u pricing threads\n",
                options.network_size, options.network_size, options.population, options.generations,
                resolve_thread_count(options.threads));
    const std::optional<Timing> plain = timed_run(options, workdir, {});
    const std::filesystem::path trace_file = workdir / "trace.txt";
    // Kept as a flag so that a traced run that failed can be told apart below from one that was
    // never started.
    const bool traced_run = plain && !options.skip_traced_run && !signals.received();
    const std::optional<Timing> traced = traced_run ? timed_run(options, workdir, trace_file) : std::nullopt;
    std::filesystem::remove(trace_file, error);
    if (own_workdir)
        std::filesystem::remove_all(workdir, error);
    // Checked after the clean-up but before the test for missing results: a stopped run also
    // returns nothing and would otherwise be reported as a failure.
    if (signals.received())
        return signals.exit_status();
    if (!plain || (traced_run && !traced)) {
        print_error("the run did not finish");
        return exit_message;
    }
    std::printf("%-26s %9s %8s\n", "", "seconds", "ratio");
    print_row("evaluations alone", plain->evaluation_seconds, 1.0,
              std::to_string(plain->evaluations) + " evaluations, " +
                  format("%.1f us each", plain->evaluation_seconds * 1e6 / static_cast<double>(plain->evaluations)));
    print_row("whole run, no trace", plain->seconds, plain->seconds / plain->evaluation_seconds, "");
    // With 12 s in all and 10 s of pricing, the row above shows a ratio of 1.20 and this one 2.000
    // s and 0.20. Indented rows are parts of the row above them.
    print_row("  outside the pricing", plain->seconds - plain->evaluation_seconds,
              (plain->seconds - plain->evaluation_seconds) / plain->evaluation_seconds,
              "draws, selection, crossover, mutation, sorting, files");
    print_row("    the draws", plain->draw_seconds, plain->draw_seconds / plain->evaluation_seconds,
              "selection, crossover and mutation drawn on the run's thread");
    double peak = plain->peak_megabytes;
    if (traced) {
        // Against the same base as the rows above. The traced run's own pricing time is
        // no measure: its run thread writes trace lines while the threads price, and
        // only waits for them.
        print_row("whole run, trace to file", traced->seconds, traced->seconds / plain->evaluation_seconds,
                  format("trace %.2f GB", static_cast<double>(traced->trace_bytes) / 1e9));
        peak = std::max(peak, traced->peak_megabytes);
    }
    std::printf("%-26s %9.1f MB\n", "peak memory", peak);
    return exit_success;
}

} // namespace rcplan::cli
