#include "cli/study_task.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "cli/common_options.h"
#include "cli/run_options.h"
#include "control/network_source.h"
#include "control/run_command.h"
#include "core/cell_graph.h"
#include "core/cost/cost_model.h"
#include "core/number_text.h"

namespace rcplan::cli {

RunOptions study_task_run_options(const study::Task& task, const std::filesystem::path& workdir)
{
    // A task runs on one thread unless its setting says otherwise: the jobs of a
    // study already use every core.
    std::vector<std::string> arguments = {"--threads", "1"};
    arguments.insert(arguments.end(), task.arguments.begin(), task.arguments.end());
    for (const std::string& extra : {std::string("--network"), task.network_file, std::string("--seed-value"),
                                     std::to_string(task.seed), std::string("--workdir"), workdir.string(),
                                     std::string("--decimal-separator"), std::string(".")})
        arguments.push_back(extra);
    CLI::App app;
    RunOptions options;
    add_run_options(app, options);
    std::reverse(arguments.begin(), arguments.end());  // CLI11 takes the arguments last first
    try {
        app.parse(arguments);
    } catch (const OptionValueError& error) {
        throw std::runtime_error(error.what());  // its message alone, as the run's own checks give theirs
    } catch (const CLI::ParseError& error) {
        throw std::runtime_error(std::string("options: ") + error.what());
    }
    return options;
}

namespace {

// Records how far the run has come at the end of every generation or step, and
// passes a stop of the study on to the run.
class StudyDisplay : public SilentDisplay, public HeadlessWindow {
public:
    StudyDisplay(Session& session, const std::atomic<bool>& stop) : session_(session), stop_(stop) {}

    struct Mark {
        std::int64_t evaluations;
        double seconds;
    };
    std::vector<Mark> marks;

    // Restarts the clock, so that parsing, loading and checks do not count as running time.
    void start() { started_ = std::chrono::steady_clock::now(); }
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }

    // Adds one mark a call, also while stopping, because run_study_task pairs mark k with point k
    // of the record.
    void progress(std::int32_t, std::int32_t) override
    {
        marks.push_back({session_.evaluation_count.load(), seconds()});
        if (stop_.load())
            session_.stop_requested = true;
    }

    // The solver shows each best as one point of its chart, at the seconds it was
    // found; its record keeps one point per best.
    bool solver = false;
    void add_chart_point(ChartSeries, double x, double) override
    {
        if (solver)
            marks.push_back({session_.evaluation_count.load(), x});
    }

private:
    Session& session_;
    const std::atomic<bool>& stop_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

std::string joined(const std::vector<RunMessage>& messages)
{
    std::string text;
    for (const RunMessage& message : messages)
        text += (text.empty() ? "" : "; ") + message.text();
    return text;
}

// Parses the task's options, loads its network into `session` and runs the run's
// checks: the prepared run, or std::runtime_error with what the checks said.
PreparedRun start_task(const study::Task& task, const std::filesystem::path& workdir, Session& session,
                       RunControls& controls, StudyDisplay& display)
{
    const RunOptions options = study_task_run_options(task, workdir);

    session.decimal_separator = '.';
    session.start_directory = workdir;
    if (const std::optional<std::string> error = fill_run_controls(options, '.', controls))
        throw std::runtime_error(*error);
    start_seed_at(session, options.seed_value.value_or(1));
    const NetworkLoadResult loaded = load_network(session, controls, options.network_file);
    if (loaded.message)
        throw std::runtime_error(loaded.message->text());

    RunStart start = begin_run(session, controls, display, display);
    if (!start.run)
        throw std::runtime_error(joined(start.messages));
    return std::move(*start.run);
}

} // namespace

std::optional<study::TaskResult> run_study_task(const study::Task& task, const std::filesystem::path& workdir,
                                                const std::atomic<bool>& stop)
{
    if (is_cell_graph_file(task.network_file))
        return run_graph_study_task(task, workdir, stop);
    Session session;
    RunControls controls;
    StudyDisplay display(session, stop);
    const PreparedRun run = start_task(task, workdir, session, controls, display);
    display.solver = run.method() == RunMethod::solve;
    display.start();
    RunOutcome outcome;
    {
        // The solver reports no steps: a stop of the study reaches it from here.
        std::jthread stop_watch;
        if (display.solver)
            stop_watch = std::jthread([&](std::stop_token done) {
                while (!done.stop_requested()) {
                    if (stop.load()) {
                        session.stop_requested = true;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        outcome = execute_run(session, run, display);
    }
    const double seconds = display.seconds();
    const std::vector<RunMessage> end_messages = finish_run(session, outcome, display);
    if (outcome.kind == RunOutcome::Kind::failed)
        throw std::runtime_error(outcome.message.text());
    if (!end_messages.empty())
        throw std::runtime_error(joined(end_messages));
    if (outcome.kind == RunOutcome::Kind::stopped)
        return std::nullopt;

    const eksperyment& record = session.history.back();
    const MethodResult& run_result = *outcome.result;
    study::TaskResult result;
    result.best_layout = run_result.best_layout;
    result.best_cost = run_result.best_cost;
    result.best_generation = run_result.best_step;
    result.evaluations = run_result.evaluations;
    result.seconds = seconds;
    result.stopped = false;
    for (std::size_t k = 0; k < record.stats.size(); ++k) {
        const HistoryPoint& point = record.stats[k];
        const StudyDisplay::Mark mark = k < display.marks.size() ? display.marks[k] : StudyDisplay::Mark{0, 0};
        // The solver's points are its bests in turn (the record keeps the milliseconds
        // each was found at, which two bests may share).
        const std::int32_t step = display.solver ? static_cast<std::int32_t>(k) : point.generation;
        result.curve.push_back({step, point.minimum, point.average, point.maximum, mark.evaluations, mark.seconds});
    }
    result.evaluations_to_best = result.evaluations;
    result.seconds_to_best = seconds;
    for (const study::CurvePoint& point : result.curve) {
        if (point.minimum <= result.best_cost) {
            result.evaluations_to_best = point.evaluations;
            result.seconds_to_best = point.seconds;
            break;
        }
    }
    if (display.solver) {
        result.evaluations_to_best = run_result.best_evaluations;
        result.seconds_to_best = run_result.best_seconds;
    }
    return result;
}

void check_study_task(const study::Task& task, const std::filesystem::path& workdir)
{
    if (is_cell_graph_file(task.network_file))
        return check_graph_study_task(task, workdir);
    const std::atomic<bool> stop{false};
    Session session;
    RunControls controls;
    StudyDisplay display(session, stop);
    start_task(task, workdir, session, controls, display);
}

} // namespace rcplan::cli
