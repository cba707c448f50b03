#include "control/run_command.h"

#include <exception>
#include <system_error>

#include "core/number_text.h"
#include "experiment/run_context.h"
#include "experiment/run_timing.h"
#include "ga/genetic_algorithm.h"

namespace rcplan {

namespace {

// The checks of one run start: each returns false when the run is abandoned, after
// showing its messages and closing the data file this run opened.
class RunChecks {
public:
    RunChecks(Session& session, RunWindow& window) : session_(session), window_(window) {}

    bool fail(std::string_view message)
    {
        window_.message_box(message);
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
            window_.conversion_dialog(std::string(prefix) + error.what());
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
            window_.conversion_dialog(std::string(prefix) + error.what());
            converted = false;
        }
        if (!(value > 0) || value > 1)
            return fail(range_message);
        return converted;
    }

    bool apply_seed_policy(std::string_view seed_text)
    {
        session_.random.apply_seed_policy(seed_text);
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
    Session& session_;
    RunWindow& window_;
};

void start_every_run(Session& session, const RunControls& controls, RunWindow& window)
{
    session.evaluation_count = 0;
    window.set_elapsed_label("00:00:00", false);
    session.generate_weights = true;
    window.recreate_layout_windows();
    session.selection_mode = controls.selection_mode_caption;
    window.set_optimum_button(false);
    window.set_chart_button(false);
    session.random_network = controls.network_size_enabled;
    session.stop_requested = false;
}

std::optional<PreparedRun> begin_genetic_algorithm(Session& session, const RunControls& controls, RunWindow& window)
{
    RunChecks checks(session, window);
    const bool elite = session.selection_mode == ga::elite_mode_text;

    window.replace_chart_title("Wykres kosztów dla populacji");
    if (!checks.apply_seed_policy(controls.seed_text))
        return std::nullopt;
    if (!checks.read_list_integer(controls.population_text, "Blędny parametr w Wielkosc populacji!!!",
                                  session.population_size))
        return std::nullopt;
    if (elite) {
        if (!checks.read_list_integer(controls.elite_size_text, "Blędny parametr w Wielkosc elity!!!",
                                      session.elite_size))
            return std::nullopt;
        session.elite_size_text = controls.elite_size_text;
    } else {
        if (!checks.read_list_integer(controls.elite_percent_text, "Blędny parametr w Ilosc elity!!!",
                                      session.elite_percent))
            return std::nullopt;
        session.elite_fraction = session.elite_percent / 100.0;
    }
    if (!checks.read_edit_integer(controls.iteration_text, "Blad konwersji w Ilosc wykonan AG! ",
                                  session.iteration_count, 1, 500, "Blędny zakres w Ilosc wykonan AG!!!"))
        return std::nullopt;
    if (!checks.open_result_files())
        return std::nullopt;
    if (!checks.read_network_size(controls.network_size_text))
        return std::nullopt;
    if (!checks.read_edit_probability(controls.crossover_text, "Blad konwersji w Prawdopodobieństwo krzyżowania: ",
                                      session.crossover_probability,
                                      "Blędny zakres w Prawdopodobieństwo krzyżowania!!!"))
        return std::nullopt;
    if (!checks.read_edit_probability(controls.mutation_text, "Blad konwersji w Prawdopodobieństwo mutacji: ",
                                      session.mutation_probability, "Blędny zakres w Prawdopodobieństwo mutacji!!!"))
        return std::nullopt;
    if (!checks.check_call_weights())
        return std::nullopt;
    session.selection_method = controls.selection_method;

    window.size_view_window(session.network_size);
    session.cell_count = session.network_size * session.network_size;
    session.network.resize(session.network_size);
    session.ga.resize(session.cell_count, session.iteration_count);
    window.set_chart_button(false);
    window.clear_chart();
    window.clear_costs();
    window.clear_trace();

    PreparedRun run;
    run.method = RunMethod::genetic_algorithm;
    ga::GaParameters& parameters = run.ga;
    parameters.iteration_count = session.iteration_count;
    parameters.network_size = session.network_size;
    parameters.population_size = session.population_size;
    parameters.selection_mode = elite ? ga::SelectionMode::elite : ga::SelectionMode::standard;
    parameters.selection_method = session.selection_method;
    parameters.elite_size = session.elite_size;
    parameters.elite_size_text = session.elite_size_text;
    parameters.elite_percent = session.elite_percent;
    parameters.elite_fraction = session.elite_fraction;
    parameters.crossover_probability = session.crossover_probability;
    parameters.mutation_probability = session.mutation_probability;
    return run;
}

std::optional<PreparedRun> begin_tabu_search(Session& session, const RunControls& controls, RunWindow& window)
{
    RunChecks checks(session, window);
    if (!checks.read_edit_integer(controls.iteration_text, "Blad konwersji w Ilosc wykonan metody tabu! ",
                                  session.iteration_count, 1, 500, "Blędny zakres w Ilosc wykonan TS!!!"))
        return std::nullopt;
    if (!checks.open_result_files())
        return std::nullopt;
    if (!checks.read_network_size(controls.network_size_text))
        return std::nullopt;
    if (!checks.read_list_text(controls.operator_text, "Blędny parametr w Operator sąsiedztwa!!!",
                               session.neighbourhood_operator))
        return std::nullopt;
    if (!checks.apply_seed_policy(controls.seed_text))
        return std::nullopt;
    if (!checks.read_list_text(controls.neighbourhood_text, "Blędny parametr w Rozmiar sąsiedztwa!!!",
                               session.neighbourhood_size))
        return std::nullopt;
    if (session.neighbourhood_size == "zbior" &&
        !checks.read_list_text(controls.initial_set_text, "Blędny parametr w Początkowa wielkosc zbioru!!!",
                               session.initial_set_size))
        return std::nullopt;
    if (!checks.read_list_integer(controls.tabu_interval_text, "Blędny parametr w Interwal czasowy!!!",
                                  session.tabu_interval))
        return std::nullopt;

    session.cell_count = session.network_size * session.network_size;
    session.network.resize(session.network_size);

    PreparedRun run;
    run.method = RunMethod::tabu_search;
    TabuParameters& parameters = run.tabu;
    parameters.iteration_count = session.iteration_count;
    parameters.network_size = session.network_size;
    parameters.cell_count = session.cell_count;
    parameters.neighbourhood_operator = session.neighbourhood_operator;
    parameters.neighbourhood_size = session.neighbourhood_size;
    parameters.initial_set_size = session.initial_set_size;
    parameters.tabu_interval = session.tabu_interval;
    parameters.threads = controls.tabu_threads;
    if (const std::optional<std::string> refusal = neighbourhood_too_large(parameters)) {
        checks.fail(*refusal);
        return std::nullopt;
    }
    if (!checks.check_call_weights())
        return std::nullopt;
    return run;
}

RunContext run_context(Session& session, RunDisplay& display)
{
    return RunContext{session.network,       session.random,          session.evaluation_count,
                      session.cost,          session.generate_weights, session.random_network,
                      session.data_file,     session.history,          display,
                      session.stop_requested, session.decimal_separator, session.result_folder(),
                      session.elapsed_time};
}

bool execute_tabu_search(Session& session, const PreparedRun& run, RunContext& context)
{
    const std::size_t records_before = session.history.size();
    const std::string start_text = context.clock();
    run_tabu_search(context, run.tabu);
    session.elapsed_time = measure_elapsed_time(start_text, context.clock());
    if (session.history.size() > records_before) {
        eksperyment& record = session.history.back();
        record.elapsed_time = session.elapsed_time;
        record.evaluations = std::to_string(session.evaluation_count.load());
    }
    return !session.stop_requested.load();
}

RunOutcome failed(Session& session, std::string message)
{
    try {
        session.data_file.close();
    } catch (const std::exception&) {
        // The run already failed; its own message is the one to show.
    }
    return {RunOutcome::Kind::failed, std::move(message)};
}

} // namespace

std::optional<PreparedRun> begin_run(Session& session, const RunControls& controls, RunWindow& window)
{
    start_every_run(session, controls, window);
    if (controls.tabu_search_checked)
        return begin_tabu_search(session, controls, window);
    return begin_genetic_algorithm(session, controls, window);
}

RunOutcome execute_run(Session& session, const PreparedRun& run, RunDisplay& display)
{
    RunContext context = run_context(session, display);
    try {
        const bool finished = run.method == RunMethod::genetic_algorithm
                                  ? ga::run_genetic_algorithm(context, run.ga, session.ga)
                                  : execute_tabu_search(session, run, context);
        return {finished ? RunOutcome::Kind::finished : RunOutcome::Kind::stopped, {}};
    } catch (const ZeroCallWeightError&) {
        return failed(session, std::string(zero_call_weight_message));
    } catch (const std::bad_alloc&) {
        return failed(session, "Brak pamięci na tablice tego przebiegu.");
    } catch (const std::exception& error) {
        return failed(session, error.what());
    }
}

void finish_run(Session& session, const RunOutcome& outcome, RunWindow& window)
{
    if (outcome.kind == RunOutcome::Kind::failed) {
        window.message_box(outcome.message);
        return;
    }
    window.set_optimum_button(true);
    window.enable_history_buttons();
    window.set_view_auto_size(true);
    try {
        session.data_file.close();
    } catch (const std::system_error& error) {
        window.message_box(error.what());
    }
    window.set_elapsed_label(session.elapsed_time, true);
}

std::optional<RunOutcome> run_command(Session& session, const RunControls& controls, RunWindow& window,
                                      RunDisplay& display)
{
    const std::optional<PreparedRun> run = begin_run(session, controls, window);
    if (!run)
        return std::nullopt;
    RunOutcome outcome = execute_run(session, *run, display);
    finish_run(session, outcome, window);
    return outcome;
}

} // namespace rcplan
