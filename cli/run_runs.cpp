#include "cli/run_runs.h"

#include <cstdio>
#include <iostream>
#include <system_error>

#include "cli/cli_presenter.h"
#include "cli/command_errors.h"
#include "cli/common_options.h"
#include "cli/records_json.h"
#include "cli/stop_signals.h"
#include "control/network_source.h"
#include "control/run_command.h"
#include "core/text_file.h"
#include "experiment/history_export.h"

namespace rcplan::cli {

namespace {

// Brings the history file, when asked for, up to the session's records.
void write_history(std::optional<HistoryFile>& file, const History& history)
{
    if (file)
        file->write(history.size(), [&](std::size_t i) { return record_json_text(history[i]); });
}

} // namespace

int run_runs(const RunOptions& options)
{
    const char separator = decimal_separator_or_locale(options.decimal_separator);
    Session session;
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
    int status = exit_success;
    bool stopped = false;
    std::optional<StopSignals> stop_signals;
    try {
        if (!options.network_file.empty()) {
            const NetworkLoadResult loaded = load_network(session, controls, options.network_file);
            if (loaded.message) {
                // The window shows the message alone; here the file and line go first.
                print_error(loaded.line ? options.network_file + ":" + std::to_string(loaded.line) + ": " + *loaded.message
                                        : *loaded.message);
                return exit_message;
            }
            for (const std::string& line : loaded.lines)
                presenter.trace(line);
        }

        stop_signals.emplace(session.stop_requested);
        for (int run = 0; run < options.runs && !stop_signals->received(); ++run) {
            if (presenter.progress_bar)
                presenter.progress_bar->start("run " + std::to_string(run + 1) + "/" + std::to_string(options.runs));
            const RunStart start = begin_run(session, controls, presenter, presenter);
            presenter.show(start.messages);
            if (!start.run) {
                status = exit_message;
                break;
            }
            if (stop_signals->received())
                session.stop_requested = true;  // a signal during the checks
            const RunOutcome outcome = execute_run(session, *start.run, presenter);
            if (presenter.progress_bar)
                presenter.progress_bar->finish();
            const std::vector<RunMessage> end_messages = finish_run(session, outcome, presenter);
            presenter.show(end_messages);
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
    if (stop_signals && stop_signals->received())
        return stop_signals->exit_status();
    return status;
}

} // namespace rcplan::cli
