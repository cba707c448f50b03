#include "control/run_command.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

#include "control/method_steps.h"
#include "core/number_text.h"
#include "experiment/run_context.h"
#include "experiment/run_timing.h"
#include "ga/genetic_algorithm.h"

namespace rcplan {

namespace {

// The checks of one run start: each returns false when the run is abandoned, after
// closing the data file this run opened; the messages to show are kept in order.
class RunChecks {
public:
    explicit RunChecks(Session& session) : session_(session) {}

    std::vector<RunMessage> messages;

    bool fail(std::string_view message)
    {
        messages.push_back({RunMessage::Box::warning, std::string(message)});
        close_data_file();
        return false;
    }

    // A list with no item chosen is `empty_message`; a list text is one of its items,
    // so a text that does not convert is reported with the conversion message alone.
    bool read_list_integer(std::string_view text, std::string_view empty_message, std::int32_t& value)
    {
        if (text.empty())
            return fail(empty_message);
        try {
            value = parse_integer(text);
        } catch (const ConversionError& error) {
            return fail(error.what());
        }
        return true;
    }

    bool read_list_text(std::string_view text, std::string_view empty_message, std::string& value)
    {
        if (text.empty())
            return fail(empty_message);
        value = std::string(text);
        return true;
    }

    // An edit field's integer: a text that does not convert shows the dialog, then
    // the range check runs on the kept value, and the run is abandoned either way.
    bool read_edit_integer(std::string_view text, std::string_view prefix, std::int32_t& value, std::int32_t lowest,
                           std::int32_t highest, std::string_view range_message)
    {
        bool converted = true;
        try {
            value = parse_integer(text);
        } catch (const ConversionError& error) {
            close_data_file();
            conversion_dialog(std::string(prefix) + error.what());
            converted = false;
        }
        if (value < lowest || value > highest)
            return fail(range_message);
        return converted;
    }

    // An edit field's probability: greater than 0 and at most 1.
    bool read_edit_probability(std::string_view text, std::string_view prefix, double& value,
                               std::string_view range_message)
    {
        bool converted = true;
        try {
            value = parse_float(text, session_.decimal_separator);
        } catch (const ConversionError& error) {
            close_data_file();
            conversion_dialog(std::string(prefix) + error.what());
            converted = false;
        }
        if (!(value > 0) || value > 1)
            return fail(range_message);
        return converted;
    }

    // "z ziarnem" restarts the generator at session.fixed_seed; every other text
    // moves it on by one.
    bool apply_seed_policy(std::string_view seed_text)
    {
        session_.random.apply_seed_policy(seed_text);
        if (seed_text == RandomSource::fixed_seed_text)
            session_.random.seed = session_.fixed_seed;
        session_.seed_mode = std::string(seed_text);
        if (seed_text.empty())
            return fail("Blędny parametr w Generator liczb!!!");
        return true;
    }

    // The range file for iteration_count, then the data file created empty and left open.
    bool open_result_files()
    {
        try {
            const std::filesystem::path folder = session_.result_folder();
            ensure_result_folder(folder);
            write_range_file(folder, session_.iteration_count);
            session_.data_file.open(folder);
        } catch (const std::system_error& error) {
            return fail(error.what());
        }
        return true;
    }

    bool read_network_size(std::string_view text)
    {
        return read_edit_integer(text, "Blad konwersji w Rozmiar sieci: ", session_.network_size, 4, 100,
                                 "Blędny zakres w Rozmiar sieci!!!");
    }

    // A loaded network keeps its weights, so a zero total is known before the run;
    // a random one gets its weights in the run, which reports it from there.
    bool check_call_weights()
    {
        if (session_.random_network)
            return true;
        const Network& network = session_.network;
        const std::int32_t rows = std::min(network.size(), session_.network_size);
        std::int64_t total = 0;
        for (std::int32_t r = 0; r < rows; ++r)
            for (std::int32_t c = 0; c < rows; ++c)
                total += network.at(r, c).call_weight;
        if (total == 0)
            return fail(zero_call_weight_message);
        return true;
    }

    void close_data_file() noexcept
    {
        try {
            session_.data_file.close();
        } catch (const std::exception&) {
            // An empty file that fails to close loses nothing.
        }
    }

private:
    void conversion_dialog(std::string text) { messages.push_back({RunMessage::Box::information, std::move(text)}); }

    Session& session_;
};

void start_every_run(Session& session, const RunControls& controls, RunWindow& window)
{
    session.evaluation_count = 0;
    window.set_elapsed_label("00:00:00", false);
    session.generate_weights = true;
    window.recreate_layout_windows();
    // The solver has no selection mode: the one kept stays.
    if (controls.method() != RunMethod::solve)
        session.selection_mode = controls.selection_mode_caption;
    window.set_optimum_button(false);
    window.set_chart_button(false);
    session.random_network = controls.network_size_enabled;
    session.stop_requested = false;
}

RunStart abandoned(RunChecks& checks) { return {std::move(checks.messages), std::nullopt}; }

RunStart begin_genetic_algorithm(Session& session, const RunControls& controls, RunWindow& window,
                                 RunDisplay& display)
{
    RunChecks checks(session);
    const bool elite = session.selection_mode == ga::elite_mode_text;

    display.replace_chart_title(method_chart_title(RunMethod::ga));
    if (!checks.apply_seed_policy(controls.seed_text))
        return abandoned(checks);
    if (!checks.read_list_integer(controls.population_text, "Blędny parametr w Wielkosc populacji!!!",
                                  session.population_size))
        return abandoned(checks);
    if (elite) {
        if (!checks.read_list_integer(controls.elite_size_text, "Blędny parametr w Wielkosc elity!!!",
                                      session.elite_size))
            return abandoned(checks);
    } else {
        if (!checks.read_list_integer(controls.elite_percent_text, "Blędny parametr w Ilosc elity!!!",
                                      session.elite_percent))
            return abandoned(checks);
    }
    if (!checks.read_edit_integer(controls.iteration_text, "Blad konwersji w Ilosc wykonan AG! ",
                                  session.iteration_count, 1, 500, "Blędny zakres w Ilosc wykonan AG!!!"))
        return abandoned(checks);
    if (!checks.open_result_files())
        return abandoned(checks);
    if (!checks.read_network_size(controls.network_size_text))
        return abandoned(checks);
    if (!checks.read_edit_probability(controls.crossover_text, "Blad konwersji w Prawdopodobieństwo krzyżowania: ",
                                      session.crossover_probability,
                                      "Blędny zakres w Prawdopodobieństwo krzyżowania!!!"))
        return abandoned(checks);
    if (!checks.read_edit_probability(controls.mutation_text, "Blad konwersji w Prawdopodobieństwo mutacji: ",
                                      session.mutation_probability, "Blędny zakres w Prawdopodobieństwo mutacji!!!"))
        return abandoned(checks);
    if (!checks.check_call_weights())
        return abandoned(checks);
    session.selection_method = controls.selection_method;

    display.size_view_window(session.network_size);
    window.set_chart_button(false);
    display.clear_chart();
    display.clear_costs();
    display.clear_trace();

    PreparedRun run;
    run.parameters = ga_parameters(session, controls.tabu_threads);
    return {{}, std::move(run)};
}

RunStart begin_tabu_search(Session& session, const RunControls& controls)
{
    RunChecks checks(session);
    if (!checks.read_edit_integer(controls.iteration_text, "Blad konwersji w Ilosc wykonan metody tabu! ",
                                  session.iteration_count, 1, 500, "Blędny zakres w Ilosc wykonan TS!!!"))
        return abandoned(checks);
    if (!checks.open_result_files())
        return abandoned(checks);
    if (!checks.read_network_size(controls.network_size_text))
        return abandoned(checks);
    if (!checks.read_list_text(controls.operator_text, "Blędny parametr w Operator sąsiedztwa!!!",
                               session.neighbourhood_operator))
        return abandoned(checks);
    if (!checks.apply_seed_policy(controls.seed_text))
        return abandoned(checks);
    if (!checks.read_list_text(controls.neighbourhood_text, "Blędny parametr w Rozmiar sąsiedztwa!!!",
                               session.neighbourhood_size))
        return abandoned(checks);
    if (session.neighbourhood_size == tabu::neighbourhood_size_text(tabu::NeighbourhoodSize::random_set) &&
        !checks.read_list_integer(controls.initial_set_text, "Blędny parametr w Początkowa wielkosc zbioru!!!",
                                  session.initial_set_size))
        return abandoned(checks);
    if (!checks.read_list_integer(controls.tabu_interval_text, "Blędny parametr w Interwal czasowy!!!",
                                  session.tabu_interval))
        return abandoned(checks);

    PreparedRun run;
    run.parameters = tabu_parameters(session, controls.tabu_threads);
    if (const std::optional<std::string> refusal = neighbourhood_too_large(std::get<TabuParameters>(run.parameters))) {
        checks.fail(*refusal);
        return abandoned(checks);
    }
    if (!checks.check_call_weights())
        return abandoned(checks);
    return {{}, std::move(run)};
}

// The tables a run works on, sized for its network and its generations; a loaded
// network keeps its cells.
void size_tables(Session& session, const PreparedRun& run)
{
    const std::int32_t network_size =
        std::visit([](const auto& parameters) { return parameters.network_size; }, run.parameters);
    session.cell_count = network_size * network_size;
    session.network.resize(network_size);
    if (const auto* ga = std::get_if<ga::GaParameters>(&run.parameters))
        session.ga.resize(session.cell_count, ga->iteration_count);
}

RunContext run_context(Session& session, RunDisplay& display)
{
    return RunContext{session.network,       session.random,          session.evaluation_count,
                      session.cost,          session.generate_weights, session.random_network,
                      session.data_file,     session.history,          display,
                      session.stop_requested, session.decimal_separator, session.result_folder(),
                      session.elapsed_time};
}

RunOutcome failed(Session& session, std::string message, std::optional<MethodResult> result = std::nullopt)
{
    try {
        session.data_file.close();
    } catch (const std::exception&) {
        // The run already failed; its own message is the one to show.
    }
    return {RunOutcome::Kind::failed, std::move(message), std::move(result)};
}

// The best cost of a run of the genetic algorithm or the tabu search as a double.
// The record keeps a rounded text; the genetic algorithm keeps the value itself, and
// a layout of one digit a cell is priced again in the run's cost model.
double exact_best_cost(const Session& session, const eksperyment& record, RunMethod method)
{
    if (method == RunMethod::ga)
        return session.ga.run_best_cost;
    const std::string& text = record.best_layout;
    if (static_cast<std::int32_t>(text.size()) == session.network.cell_count() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; })) {
        std::vector<std::int32_t> layout(text.size());
        for (std::size_t p = 0; p < layout.size(); ++p)
            layout[p] = text[p] - '0';
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, session.cost.model());
        return cost.layout_cost(session.network, layout);
    }
    return parse_float(record.best_cost, session.decimal_separator);
}

// The result of a run of the genetic algorithm or the tabu search, from its record.
MethodResult recorded_result(const Session& session, RunMethod method, bool finished, double seconds)
{
    const eksperyment& record = session.history.back();
    MethodResult result;
    result.best_cost = exact_best_cost(session, record, method);
    result.best_layout = record.best_layout;
    try {
        result.best_step = std::stoi(record.best_generation);
    } catch (const std::exception&) {
        result.best_step = 0;
    }
    result.evaluations = session.evaluation_count.load();
    result.seconds = seconds;
    result.stopped = !finished;
    return result;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

MethodResult run_method(Session& session, const ga::GaParameters& parameters, RunDisplay& display)
{
    const auto start = std::chrono::steady_clock::now();
    RunContext context = run_context(session, display);
    const bool finished = ga::run_genetic_algorithm(context, parameters, session.ga);
    return recorded_result(session, RunMethod::ga, finished, seconds_since(start));
}

MethodResult run_method(Session& session, const TabuParameters& parameters, RunDisplay& display)
{
    const auto start = std::chrono::steady_clock::now();
    RunContext context = run_context(session, display);
    run_tabu_search(context, parameters);
    return recorded_result(session, RunMethod::tabu, !session.stop_requested.load(), seconds_since(start));
}

ga::GaParameters ga_parameters(const Session& session, unsigned threads)
{
    ga::GaParameters parameters;
    parameters.iteration_count = session.iteration_count;
    parameters.network_size = session.network_size;
    parameters.population_size = session.population_size;
    parameters.selection_mode =
        session.selection_mode == ga::elite_mode_text ? ga::SelectionMode::elite : ga::SelectionMode::standard;
    parameters.selection_method = session.selection_method;
    parameters.elite_size = session.elite_size;
    parameters.elite_percent = session.elite_percent;
    parameters.crossover_probability = session.crossover_probability;
    parameters.mutation_probability = session.mutation_probability;
    parameters.threads = threads;
    return parameters;
}

TabuParameters tabu_parameters(const Session& session, unsigned threads)
{
    using tabu::NeighbourhoodKind;
    using tabu::NeighbourhoodSize;
    TabuParameters parameters;
    parameters.iteration_count = session.iteration_count;
    parameters.network_size = session.network_size;
    // The lists offer only their items; any other text counts as the first item.
    parameters.neighbourhood_operator =
        session.neighbourhood_operator == tabu::neighbourhood_kind_text(NeighbourhoodKind::pair_moves)
            ? NeighbourhoodKind::pair_moves
            : NeighbourhoodKind::single_moves;
    parameters.neighbourhood_size =
        session.neighbourhood_size == tabu::neighbourhood_size_text(NeighbourhoodSize::random_set)
            ? NeighbourhoodSize::random_set
            : NeighbourhoodSize::whole;
    parameters.initial_set_size = session.initial_set_size;
    parameters.tabu_interval = session.tabu_interval;
    parameters.threads = threads;
    return parameters;
}

void start_seed_at(Session& session, std::uint32_t seed)
{
    session.fixed_seed = seed;
    // The policy of any other text moves the state on by one before the run draws.
    session.random.seed = seed - 1u;
}

RunStart begin_run(Session& session, const RunControls& controls, RunWindow& window, RunDisplay& display)
{
    start_every_run(session, controls, window);
    RunStart start;
    switch (controls.method()) {
    case RunMethod::ga:
        start = begin_genetic_algorithm(session, controls, window, display);
        break;
    case RunMethod::tabu:
        start = begin_tabu_search(session, controls);
        break;
    case RunMethod::solve:
        start = begin_solver(session, controls, window, display);
        break;
    }
    if (start.run)
        start.run->cost_model = controls.cost_model;
    return start;
}

RunOutcome execute_run(Session& session, const PreparedRun& run, RunDisplay& display)
{
    try {
        size_tables(session, run);
        session.cost.set_model(run.cost_model);
        MethodResult result =
            std::visit([&](const auto& parameters) { return run_method(session, parameters, display); },
                       run.parameters);
        const RunOutcome::Kind kind = result.stopped ? RunOutcome::Kind::stopped : RunOutcome::Kind::finished;
        return {kind, {}, std::move(result)};
    } catch (const ZeroCallWeightError&) {
        return failed(session, std::string(zero_call_weight_message));
    } catch (const std::bad_alloc&) {
        return failed(session, std::string(out_of_memory_run_message));
    } catch (const UnwrittenResult& error) {
        return failed(session, error.what(), error.result);
    } catch (const std::exception& error) {
        return failed(session, error.what());
    }
}

std::vector<RunMessage> finish_run(Session& session, const RunOutcome& outcome, RunWindow& window)
{
    if (outcome.kind == RunOutcome::Kind::failed)
        return {{RunMessage::Box::warning, outcome.message}};
    std::vector<RunMessage> messages;
    window.set_optimum_button(true);
    window.enable_history_buttons();
    window.set_view_auto_size(true);
    try {
        session.data_file.close();
    } catch (const std::system_error& error) {
        messages.push_back({RunMessage::Box::warning, error.what()});
    }
    window.set_elapsed_label(session.elapsed_time, true);
    return messages;
}

RunResult run_command(Session& session, const RunControls& controls, RunWindow& window, RunDisplay& display)
{
    RunStart start = begin_run(session, controls, window, display);
    if (!start.run)
        return {std::move(start.messages), std::nullopt};
    RunOutcome outcome = execute_run(session, *start.run, display);
    return {finish_run(session, outcome, window), std::move(outcome)};
}

} // namespace rcplan
