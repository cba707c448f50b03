#include "cli/study_task.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "cli/common_options.h"
#include "cli/run_options.h"
#include "control/network_source.h"
#include "control/run_command.h"
#include "core/cost/cost_model.h"
#include "core/number_text.h"

namespace rcplan::cli {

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

    void start() { started_ = std::chrono::steady_clock::now(); }
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }

    void progress(std::int32_t, std::int32_t) override
    {
        marks.push_back({session_.evaluation_count.load(), seconds()});
        if (stop_.load())
            session_.stop_requested = true;
    }

private:
    Session& session_;
    const std::atomic<bool>& stop_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// The best cost of the run as a double. The record keeps a rounded text; the genetic
// algorithm keeps the value itself, and a layout of one digit a cell is priced again
// in the run's cost model.
double exact_best_cost(const Session& session, const eksperyment& record, CostModel model)
{
    if (record.method == "Algorytm genetyczny")
        return session.ga.run_best_cost;
    const std::string& text = record.best_layout;
    if (static_cast<std::int32_t>(text.size()) == session.network.cell_count() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; })) {
        std::vector<std::int32_t> layout(text.size());
        for (std::size_t p = 0; p < layout.size(); ++p)
            layout[p] = text[p] - '0';
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, model);
        return cost.layout_cost(session.network, layout);
    }
    return parse_float(record.best_cost, session.decimal_separator);
}

std::string joined(const std::vector<RunMessage>& messages)
{
    std::string text;
    for (const RunMessage& message : messages)
        text += (text.empty() ? "" : "; ") + message.text;
    return text;
}

// Parses the task's options, loads its network into `session` and runs the run's
// checks: the prepared run, or std::runtime_error with what the checks said.
PreparedRun start_task(const study::Task& task, const std::filesystem::path& workdir, Session& session,
                       RunControls& controls, StudyDisplay& display)
{
    std::vector<std::string> arguments = task.arguments;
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

    session.decimal_separator = '.';
    session.start_directory = workdir;
    if (const std::optional<std::string> error = fill_run_controls(options, '.', controls))
        throw std::runtime_error(*error);
    start_seed_at(session, options.seed_value.value_or(1));
    const NetworkLoadResult loaded = load_network(session, controls, options.network_file);
    if (loaded.message)
        throw std::runtime_error(*loaded.message);

    RunStart start = begin_run(session, controls, display, display);
    if (!start.run)
        throw std::runtime_error(joined(start.messages));
    return std::move(*start.run);
}

} // namespace

std::optional<study::TaskResult> run_study_task(const study::Task& task, const std::filesystem::path& workdir,
                                                const std::atomic<bool>& stop)
{
    Session session;
    RunControls controls;
    StudyDisplay display(session, stop);
    const PreparedRun run = start_task(task, workdir, session, controls, display);
    display.start();
    const RunOutcome outcome = execute_run(session, run, display);
    const double seconds = display.seconds();
    const std::vector<RunMessage> end_messages = finish_run(session, outcome, display);
    if (outcome.kind == RunOutcome::Kind::failed)
        throw std::runtime_error(outcome.message);
    if (!end_messages.empty())
        throw std::runtime_error(joined(end_messages));
    if (outcome.kind == RunOutcome::Kind::stopped)
        return std::nullopt;

    const eksperyment& record = session.history.back();
    study::TaskResult result;
    result.best_layout = record.best_layout;
    result.best_cost = exact_best_cost(session, record, controls.cost_model);
    try {
        result.best_generation = std::stoi(record.best_generation);
    } catch (const std::exception&) {
        result.best_generation = 0;
    }
    result.evaluations = session.evaluation_count.load();
    result.seconds = seconds;
    result.stopped = false;
    for (std::size_t k = 0; k < record.stats.size(); ++k) {
        const HistoryPoint& point = record.stats[k];
        const StudyDisplay::Mark mark = k < display.marks.size() ? display.marks[k] : StudyDisplay::Mark{0, 0};
        result.curve.push_back({point.generation, point.minimum, point.average, point.maximum, mark.evaluations,
                                mark.seconds});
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
    return result;
}

void check_study_task(const study::Task& task, const std::filesystem::path& workdir)
{
    const std::atomic<bool> stop{false};
    Session session;
    RunControls controls;
    StudyDisplay display(session, stop);
    start_task(task, workdir, session, controls, display);
}

} // namespace rcplan::cli
