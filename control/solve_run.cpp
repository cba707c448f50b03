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

#include "core/network_file.h"
#include "core/number_text.h"
#include "core/worker_pool.h"
#include "experiment/result_files.h"
#include "experiment/run_timing.h"
#include "solver/solve.h"

namespace rcplan {

namespace {

SolveStart refused(std::vector<RunMessage> messages, std::string text)
{
    messages.push_back({RunMessage::Box::warning, std::move(text)});
    return {std::move(messages), std::nullopt};
}

std::string seconds_text(double seconds, char separator)
{
    return format_number(std::round(seconds * 1000) / 1000, separator);
}

} // namespace

SolveStart begin_solve(Session& session, const RunControls& controls, std::string_view budget_text,
                       RunWindow& window, RunDisplay& display)
{
    session.evaluation_count = 0;
    window.set_elapsed_label("00:00:00", false);
    session.generate_weights = true;
    window.recreate_layout_windows();
    window.set_optimum_button(false);
    window.set_chart_button(false);
    session.random_network = controls.network_size_enabled;
    session.stop_requested = false;

    std::vector<RunMessage> messages;
    PreparedSolve run;
    try {
        run.seconds = parse_float(budget_text, session.decimal_separator);
    } catch (const ConversionError& error) {
        messages.push_back({RunMessage::Box::information, std::string("Blad konwersji w Czas rozwiązania: ") +
                                                              error.what()});
        return {std::move(messages), std::nullopt};
    }
    if (!(run.seconds >= solve_shortest_seconds) || run.seconds > solve_longest_seconds)
        return refused(std::move(messages), "Czas rozwiązania musi wynosić od " +
                                                seconds_text(solve_shortest_seconds, session.decimal_separator) +
                                                " do " +
                                                seconds_text(solve_longest_seconds, session.decimal_separator) +
                                                " sekund.");
    run.seconds_text = std::string(budget_text);

    std::int32_t size = session.network_size;
    bool converted = true;
    try {
        size = parse_integer(controls.network_size_text);
    } catch (const ConversionError& error) {
        messages.push_back({RunMessage::Box::information, std::string("Blad konwersji w Rozmiar sieci: ") +
                                                              error.what()});
        converted = false;
    }
    if (size < 4 || size > 100)
        return refused(std::move(messages), "Blędny zakres w Rozmiar sieci!!!");
    if (!converted)
        return {std::move(messages), std::nullopt};
    session.network_size = size;

    // The solver draws its seed from the program's generator, which with no choice
    // in "Generator liczb" goes on as "bez ziarna " does: nothing to refuse.
    session.random.apply_seed_policy(controls.seed_text);
    if (controls.seed_text == RandomSource::fixed_seed_text)
        session.random.seed = session.fixed_seed;
    session.seed_mode = controls.seed_text;

    if (!session.random_network) {
        const Network& network = session.network;
        const std::int32_t rows = std::min(network.size(), size);
        std::int64_t total = 0;
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < rows; ++c)
                total += network.at(r, c).call_weight;
        if (total == 0)
            return refused(std::move(messages), std::string(zero_call_weight_message));
    }
    run.threads = controls.tabu_threads;
    run.cost_model = controls.cost_model;

    display.replace_chart_title(solve_chart_title);
    display.size_view_window(size);
    display.clear_chart();
    display.clear_costs();
    display.clear_trace();
    // The chart of the bests against time fills while the search runs: "Wykres"
    // opens it at any moment of the run, not only after it.
    window.set_chart_button(true);
    return {std::move(messages), std::move(run)};
}

RunOutcome execute_solve(Session& session, const PreparedSolve& run, RunDisplay& display)
{
    try {
        const std::int32_t size = session.network_size;
        session.cell_count = size * size;
        session.network.resize(size);
        const std::filesystem::path folder = session.result_folder();
        ensure_result_folder(folder);
        prepare_network(session.network, session.random, session.generate_weights, session.random_network,
                        folder / generated_network_file_name);
        if (session.network.total_call_weight == 0)
            return {RunOutcome::Kind::failed, std::string(zero_call_weight_message)};

        solver::SolveSettings settings;
        settings.seed = static_cast<std::uint32_t>(session.random.below(2147483647)) + 1u;
        settings.cost_model = run.cost_model;
        settings.threads = resolve_thread_count(run.threads);
        settings.seconds = run.seconds;
        if (!session.random_network)
            settings.start_layout = session.network.layout();
        settings.stop = &session.stop_requested;
        settings.evaluations_done = &session.evaluation_count;

        const char separator = session.decimal_separator;
        display.trace("Rozwiązanie najlepsze w zadanym czasie: sieć " + std::to_string(size) + "x" +
                      std::to_string(size) + ", czas " + seconds_text(run.seconds, separator) + " s, wątki " +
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
        settings.on_best = [&](const solver::SolveBest& best) {
            const std::lock_guard lock(mutex);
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

        const std::string layout = layout_text(result.layout);
        write_best_layout(folder, layout, result.cost, separator);
        session.elapsed_time = duration_text(whole_seconds(result.elapsed_seconds));

        eksperyment& record = append_record(session.history, 0, run.cost_model);
        record.stats = shown;
        record.method = std::string(solve_method_name);
        record.iteration_count = run.seconds_text;
        // A stopped search says how many seconds of its budget it had searched.
        if (result.stopped)
            record.completed_count = seconds_text(std::min(result.elapsed_seconds, run.seconds), separator);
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
        return {result.stopped ? RunOutcome::Kind::stopped : RunOutcome::Kind::finished, {}};
    } catch (const ZeroCallWeightError&) {
        return {RunOutcome::Kind::failed, std::string(zero_call_weight_message)};
    } catch (const std::bad_alloc&) {
        return {RunOutcome::Kind::failed, "Brak pamięci na tablice tego przebiegu."};
    } catch (const std::exception& error) {
        return {RunOutcome::Kind::failed, error.what()};
    }
}

} // namespace rcplan
