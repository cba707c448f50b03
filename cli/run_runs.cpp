#include "cli/run_runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>
#include <stop_token>
#include <thread>
#include <variant>
#include <iostream>
#include <system_error>

#include "cli/cli_presenter.h"
#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/records_json.h"
#include "cli/stop_signals.h"
#include "control/network_source.h"
#include "control/run_command.h"
#include "core/number_text.h"
#include "core/text_file.h"
#include "experiment/history_export.h"

namespace rcplan::cli {

namespace {

// Brings the history file, when asked for, up to the session's records.
void write_history(std::optional<HistoryFile>& file, const History& history)
{
    // The callback makes the JSON text of record i on request, so the file object needs no
    // knowledge of History.
    if (file)
        file->write(history.size(), [&](std::size_t i) { return record_json_text(history[i]); });
}

// "run 1: best cost 12.345 at generation 17, 5000 evaluations, 0.42 s, results in
// WORKDIR/Files": what a run gave, on one line.
std::string summary_line(int run, RunMethod method, const MethodResult& result, const Session& session)
{
    const char separator = session.decimal_separator;
    std::string line = "run " + std::to_string(run) + ": ";
    if (result.stopped)
        line += "stopped, ";
    line += "best cost " + format_number(result.best_cost, separator);
    switch (method) {
    case RunMethod::ga:
        line += " at generation " + std::to_string(result.best_step);
        break;
    case RunMethod::tabu:
        line += " at step " + std::to_string(result.best_step);
        break;
    case RunMethod::solve:
        line += " found at " + format_number(std::round(result.best_seconds * 1000) / 1000, separator) + " s";
        break;
    }
    line += ", " + std::to_string(result.evaluations) + " evaluations, " +
            format_number(std::round(result.seconds * 100) / 100, separator) + " s, results in " +
            session.result_folder().string();
    return line;
}

// The progress bar of a solver's run, which counts no generations or steps: the
// evaluations made of its budget of evaluations, else the milliseconds of its time,
// drawn from a thread of its own until the run ends.
class SolverProgress {
public:
    SolverProgress(ProgressBar& bar, const SolveParameters& parameters, const Session& session)
        : bar_(bar), parameters_(parameters), session_(session), started_(std::chrono::steady_clock::now()),
          worker_([this](std::stop_token done) {
              std::mutex mutex;
              std::condition_variable_any wake;
              std::unique_lock lock(mutex);
              while (!done.stop_requested()) {
                  draw(false);
                  wake.wait_for(lock, done, std::chrono::milliseconds(100), [] { return false; });
              }
          })
    {
    }

    // Stops the drawing; a run that spent its whole budget ends the bar full.
    void end(bool spent)
    {
        worker_.request_stop();
        worker_.join();
        if (spent)
            draw(true);
    }

private:
    void draw(bool spent)
    {
        if (parameters_.evaluations) {
            const std::int64_t total = std::max<std::int64_t>(*parameters_.evaluations, 1);
            const std::int64_t unit = total / std::numeric_limits<std::int32_t>::max() + 1;
            const std::int64_t made = spent ? total : std::min(session_.evaluation_count.load(), total);
            bar_.update(static_cast<std::int32_t>(made / unit), static_cast<std::int32_t>(total / unit));
        } else if (parameters_.seconds) {
            const auto total = static_cast<std::int32_t>(std::lround(*parameters_.seconds * 1000));
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
            const std::int64_t done = spent ? total : std::min<std::int64_t>(elapsed.count(), total);
            bar_.update(static_cast<std::int32_t>(done), total);
        }
    }

    ProgressBar& bar_;
    SolveParameters parameters_;
    const Session& session_;
    std::chrono::steady_clock::time_point started_;
    std::jthread worker_;  // last: it starts once the rest is set
};

} // namespace

int run_runs(const RunOptions& options)
{
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    Session session;
    // Before any work: a stop while the inputs are read, or before the first run,
    // ends the command there, with no run started.
    StopSignals stop_signals(session.stop_requested);
    session.decimal_separator = separator;
    RunControls controls;
    if (const std::optional<std::string> error = fill_run_controls(options, separator, controls)) {
        print_error(*error);
        return exit_message;
    }
    if (options.seed_value)
        start_seed_at(session, *options.seed_value);

    if (const std::optional<std::string> shared = shared_output_file(
            {{"--trace", options.trace_file}, {"--costs", options.costs_file}, {"--history", options.history_file}})) {
        print_error(*shared);
        return exit_message;
    }

    std::error_code error_code;
    session.start_directory = working_folder(options.workdir);
    std::filesystem::create_directories(session.start_directory, error_code);

    // Before anything is written: a second run in the same folder is refused at once.
    std::optional<ResultFolderLock> folder_lock;
    try {
        folder_lock.emplace(session.result_folder());
    } catch (const ResultFolderBusy& busy) {
        print_error(busy.what());
        return exit_message;
    }

    if (stop_signals.received())
        return stop_signals.exit_status();
    CliPresenter presenter;
    try {
        if (!options.trace_file.empty())
            presenter.trace_pane.open(options.trace_file);
        if (!options.costs_file.empty())
            presenter.cost_pane.open(options.costs_file);
    } catch (const std::system_error& error) {
        print_error(error.what());
        return exit_message;
    }
    if (options.progress)
        presenter.progress_bar.emplace();

    std::optional<HistoryFile> history_file;
    if (!options.history_file.empty())
        history_file.emplace(options.history_file);
    // One line per run on standard output, unless it carries the JSON summary or a pane.
    const bool summaries = !options.json && !options.quiet && !presenter.trace_pane.writes_to_standard_output() &&
                           !presenter.cost_pane.writes_to_standard_output();
    int status = exit_success;
    bool stopped = false;
    try {
        if (!options.network_file.empty()) {
            const NetworkLoadResult loaded =
                load_network(session, controls, options.network_file, &session.stop_requested);
            if (stop_signals.received())
                return stop_signals.exit_status();
            if (loaded.message) {
                // The window shows the message alone; here the file and line go first.
                print_error(loaded.line ? options.network_file + ":" + std::to_string(loaded.line) + ": " +
                                              loaded.message->text()
                                        : loaded.message->text());
                return exit_message;
            }
            for (const std::string& line : loaded.lines)
                presenter.trace(line);
        }

        for (int run = 0; run < options.runs && !stop_signals.received(); ++run) {
            if (presenter.progress_bar)
                presenter.progress_bar->start("run " + std::to_string(run + 1) + "/" + std::to_string(options.runs));
            const RunStart start = begin_run(session, controls, presenter, presenter);
            presenter.show(start.messages);
            if (!start.run) {
                status = exit_message;
                break;
            }
            if (stop_signals.received())
                session.stop_requested = true;  // a signal during the checks
            RunOutcome outcome;
            {
                std::optional<SolverProgress> solver_progress;
                if (const auto* solve = std::get_if<SolveParameters>(&start.run->parameters);
                    solve && presenter.progress_bar)
                    solver_progress.emplace(*presenter.progress_bar, *solve, session);
                outcome = execute_run(session, *start.run, presenter);
                if (solver_progress)
                    solver_progress->end(outcome.kind == RunOutcome::Kind::finished);
            }
            if (presenter.progress_bar)
                presenter.progress_bar->finish();
            const std::vector<RunMessage> end_messages = finish_run(session, outcome, presenter);
            presenter.show(end_messages);
            if (summaries && outcome.kind != RunOutcome::Kind::failed && outcome.result) {
                const std::string line = summary_line(run + 1, start.run->method(), *outcome.result, session);
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
            stopped = outcome.kind == RunOutcome::Kind::stopped;
            // Written after every run, so a later failure or kill keeps the records
            // so far and a path that cannot be written is named at once.
            write_history(history_file, session.history);
            if (outcome.kind == RunOutcome::Kind::failed || !end_messages.empty()) {
                status = exit_message;
                break;
            }
        }
        presenter.trace_pane.close();
        presenter.cost_pane.close();
        write_history(history_file, session.history);
        if (options.json && status == exit_success && !session.history.empty())
            std::cout << summary_json(session, stopped).dump(2) << '\n';  // flushed and checked at the end
    } catch (const std::system_error& error) {
        print_error(error.what());
        return exit_message;
    }
    if (stop_signals.received())
        return stop_signals.exit_status();
    return status;
}

} // namespace rcplan::cli
