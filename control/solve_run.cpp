#include "control/solve_run.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "control/method_steps.h"
#include "control/run_parameters.h"
#include "core/cost/layout_cost.h"
#include "core/network_file.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "experiment/run_timing.h"
#include "solver/solve.h"

namespace rcplan {

namespace {

RunStart refused(std::vector<RunMessage> messages, RunMessage message)
{
    messages.push_back(std::move(message));
    return {std::move(messages), std::nullopt};
}

std::string seconds_text(double seconds, char separator)
{
    // Rounds to whole milliseconds: 3.14159 becomes 3142 / 1000, shown as 3.142.
    return format_number(std::round(seconds * 1000) / 1000, separator);
}

} // namespace

RunStart begin_solver(Session& session, const RunControls& controls, RunWindow& window, RunDisplay& display)
{
    std::vector<RunMessage> messages;
    SolveParameters run;
    const std::string_view budget_text = controls.solve_seconds_text;
    // Without a time budget the evaluations alone bound the search.
    if (!budget_text.empty() || !controls.solve_evaluations) {
        double seconds = 0;
        try {
            seconds = parse_float(budget_text, session.decimal_separator);
        } catch (const ConversionError& error) {
            messages.push_back(information_message(MessageId::solve_seconds_conversion, {error.what()}));
            return {std::move(messages), std::nullopt};
        }
        if (!(seconds >= solve_shortest_seconds) || seconds > solve_longest_seconds)
            return refused(std::move(messages),
                           warning_message(MessageId::solve_seconds_range,
                                           {seconds_text(solve_shortest_seconds, session.decimal_separator),
                                            seconds_text(solve_longest_seconds, session.decimal_separator)}));
        run.seconds = seconds;
        run.seconds_text = std::string(budget_text);
    }
    run.evaluations = controls.solve_evaluations;

    std::int32_t size = session.network_size;
    bool converted = true;
    try {
        size = parse_integer(controls.network_size_text);
    } catch (const ConversionError& error) {
        messages.push_back(information_message(MessageId::network_size_conversion, {error.what()}));
        converted = false;
    }
    if (size < 4 || size > 100)
        return refused(std::move(messages), warning_message(MessageId::network_size_range));
    if (!converted)
        return {std::move(messages), std::nullopt};
    session.network_size = size;
    run.network_size = size;

    // With no choice in "Generator liczb" the generator goes on as "bez ziarna " does:
    // nothing to refuse. The search starts from the state the run starts from.
    apply_seed_policy(session, controls.seed_text);
    run.seed = session.random.seed;

    if (loaded_network_has_no_calls(session))
        return refused(std::move(messages), warning_message(MessageId::zero_call_weight));
    run.threads = controls.tabu_threads;

    display.replace_chart_title(RunMethod::solve);
    display.size_view_window(size);
    display.clear_chart();
    display.clear_costs();
    display.clear_trace();
    // The chart of the bests against time fills while the search runs: "Wykres"
    // opens it at any moment of the run, not only after it.
    window.set_chart_button(true);
    PreparedRun prepared;
    prepared.parameters = run;
    return {std::move(messages), std::move(prepared)};
}

MethodResult run_method(Session& session, const SolveParameters& run, RunDisplay& display)
{
    const std::int32_t size = run.network_size;
    const std::filesystem::path folder = session.result_folder();
    if (session.random_network)
        ensure_result_folder(folder);
    prepare_network(session.network, session.random, session.generate_weights, session.random_network,
                    folder / generated_network_file_name);
    if (session.network.total_call_weight == 0)
        throw ZeroCallWeightError();
    // One draw for the search after the network's: a later run that continues the
    // sequence ("bez ziarna ") starts from the state after it.
    session.random.advance();

    solver::SolveSettings settings;
    settings.seed = run.seed;
    settings.cost_model = session.cost.model();
    settings.threads = resolve_thread_count(run.threads);
    settings.seconds = run.seconds;
    settings.evaluations = run.evaluations;
    if (!session.random_network)
        settings.start_layout = session.network.layout();
    settings.stop = &session.stop_requested;
    settings.evaluations_done = &session.evaluation_count;

    const char separator = session.decimal_separator;
    display.trace("Rozwiązanie najlepsze w zadanym czasie: sieć " + std::to_string(size) + "x" +
                  std::to_string(size) + (run.seconds ? ", czas " + seconds_text(*run.seconds, separator) + " s" : "") +
                  (run.evaluations ? ", ewaluacje " + std::to_string(*run.evaluations) : "") + ", wątki " +
                  std::to_string(settings.threads));

    // The bests as shown: at most one every 20 ms; one that comes sooner waits
    // for the next best or the end, and is then shown at the time it was found.
    std::mutex mutex;
    std::vector<HistoryPoint> shown;
    double shown_at = -1;
    double last_cost = 0;
    struct Pending {
        double cost = 0;
        double elapsed = 0;
        std::vector<std::int32_t> layout;
    };
    std::optional<Pending> pending;
    const auto show = [&](double cost, double elapsed, std::span<const std::int32_t> layout) {
        // The record keeps when each best was found, in milliseconds.
        shown.push_back({static_cast<std::int32_t>(std::lround(elapsed * 1000)), cost, cost, cost});
        shown_at = elapsed;
        last_cost = cost;
        display.add_chart_point(ChartSeries::min, elapsed, cost);
        display.cost_line(seconds_text(elapsed, separator) + " s: " + format_number(cost, separator));
        display.show_layout(layout, size);
        display.set_step_label(std::to_string(shown.size()));
    };
    std::int64_t best_evaluations = 0;
    settings.on_best = [&](const solver::SolveBest& best) {
        const std::lock_guard lock(mutex);
        best_evaluations = best.evaluations;
        if (shown_at < 0 || best.elapsed_seconds - shown_at >= 0.02) {
            pending.reset();
            show(best.cost, best.elapsed_seconds, best.layout);
        } else {
            pending = Pending{best.cost, best.elapsed_seconds, {best.layout.begin(), best.layout.end()}};
        }
    };

    const solver::SolveResult result = solver::solve(session.network, settings);
    {
        const std::lock_guard lock(mutex);
        if (pending && pending->cost == result.cost)
            show(pending->cost, pending->elapsed, pending->layout);
        else if (shown.empty() || last_cost != result.cost)
            show(result.cost, result.best_seconds, result.layout);
    }
    session.evaluation_count = result.evaluations;

    MethodResult outcome;
    outcome.best_cost = result.cost;
    outcome.best_layout = layout_text(result.layout);
    outcome.best_seconds = result.best_seconds;
    outcome.best_evaluations = best_evaluations;
    outcome.evaluations = result.evaluations;
    outcome.seconds = result.elapsed_seconds;
    outcome.stopped = result.stopped;
    const std::string& layout = outcome.best_layout;
    try {
        ensure_result_folder(folder);
        write_best_layout(folder, layout, result.cost, separator);
    } catch (const std::system_error& error) {
        throw UnwrittenResult(error.what(), outcome);
    }
    session.elapsed_time = duration_text(whole_seconds(result.elapsed_seconds));

    eksperyment& record = append_record(session.history, 0, session.cost.model());
    record.stats = shown;
    record.method = RunMethod::solve;
    record.iteration_count = run.seconds_text;
    // A stopped search says how many seconds of its budget it had searched.
    if (result.stopped)
        record.completed_count =
            seconds_text(run.seconds ? std::min(result.elapsed_seconds, *run.seconds) : result.elapsed_seconds,
                         separator);
    record.network_size = std::to_string(size);
    record.best_layout = layout;
    record.best_cost = format_number(result.cost, separator);
    record.elapsed_time = session.elapsed_time;
    record.evaluations = std::to_string(result.evaluations);

    display.trace("Najlepszy koszt: " + format_number(result.cost, separator) + ", ewaluacje: " +
                  std::to_string(result.evaluations) + ", czas " +
                  seconds_text(result.elapsed_seconds, separator) + " s" +
                  (result.stopped ? " (zatrzymano)" : ""));
    display.enable_chart_button();
    return outcome;
}

} // namespace rcplan
