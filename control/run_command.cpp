/*
 * Takes a run from the controls to its outcome in three steps, in the order run_command calls
 * them. begin_run resets what the last run left and lets the chosen method's checks end in a
 * PreparedRun or in messages. execute_run sizes the tables, sets the cost model, runs the method
 * and turns exceptions into a failed outcome. finish_run closes the data file and updates the
 * window. The steps share the Session: the genetic and tabu checks store the inputs and open the
 * data file there, and their searches work on it through a RunContext.
 */
#include "control/run_command.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

#include "control/method_steps.h"
#include "control/run_parameters.h"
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

    // One field can add two messages, the conversion's and then the range's; abandoned moves them
    // into the RunStart.
    std::vector<RunMessage> messages;

    // Returning false lets a check end with its call to fail. The file is closed here even for a
    // check that comes before open_result_files, so no check has to know whether it is open.
    bool fail(RunMessage message)
    {
        messages.push_back(std::move(message));
        close_data_file();
        return false;
    }

    bool fail(MessageId id) { return fail(warning_message(id)); }

    // A list with no item chosen is `empty_message`; a list text is one of its items,
    // so a text that does not convert is reported with the conversion message alone.
    bool read_list_integer(std::string_view text, MessageId empty_message, std::int32_t& value)
    {
        if (text.empty())
            return fail(empty_message);
        try {
            value = parse_integer(text);
        } catch (const ConversionError& error) {
            return fail(text_message(error.what()));
        }
        return true;
    }

    // A list of named items: a text that is none of them is refused as a list with
    // no item chosen.
    template <typename Value>
    bool read_list_item(std::string_view text, MessageId message, Value& value)
    {
        const std::optional<Value> item = parameter_from_text<Value>(text);
        if (!item)
            return fail(message);
        value = *item;
        return true;
    }

    // An edit field's integer: a text that does not convert shows the dialog, then
    // the range check runs on the kept value, and the run is abandoned either way.
    bool read_edit_integer(std::string_view text, MessageId conversion, std::int32_t& value, std::int32_t lowest,
                           std::int32_t highest, MessageId range_message)
    {
        bool converted = true;
        try {
            value = parse_integer(text);
        } catch (const ConversionError& error) {
            // The exception came before the assignment, so value still holds what the session had.
            // If that is within the range, the conversion message stands alone; if not, the range
            // message follows it.
            close_data_file();
            messages.push_back(information_message(conversion, {error.what()}));
            converted = false;
        }
        if (value < lowest || value > highest)
            return fail(range_message);
        return converted;
    }

    // An edit field's probability: greater than 0 and at most 1.
    bool read_edit_probability(std::string_view text, MessageId conversion, double& value, MessageId range_message)
    {
        bool converted = true;
        try {
            value = parse_float(text, session_.decimal_separator);
        } catch (const ConversionError& error) {
            close_data_file();
            messages.push_back(information_message(conversion, {error.what()}));
            converted = false;
        }
        // Written as a negation so that a NaN would be refused too, since every ordered comparison
        // with NaN is false.
        if (!(value > 0) || value > 1)
            return fail(range_message);
        return converted;
    }

    bool apply_seed_policy(std::string_view seed_text)
    {
        // The scope prefix is needed, as the member of the same name hides the free function. That
        // function moves the generator on even for a text that is no policy, so a start refused
        // here has still changed the seed.
        if (!rcplan::apply_seed_policy(session_, seed_text))
            return fail(MessageId::seed_parameter);
        return true;
    }

    // The range file for iteration_count, then the data file created empty and left open.
    bool open_result_files()
    {
        // iteration_count must have been read before, because the range file is written from it;
        // both callers read it in the step just ahead.
        try {
            const std::filesystem::path folder = session_.result_folder();
            ensure_result_folder(folder);
            write_range_file(folder, session_.iteration_count);
            session_.data_file.open(folder);
        } catch (const std::system_error& error) {
            return fail(text_message(error.what()));
        }
        return true;
    }

    bool read_network_size(std::string_view text)
    {
        return read_edit_integer(text, MessageId::network_size_conversion, session_.network_size, 4, 100,
                                 MessageId::network_size_range);
    }

    // A loaded network keeps its weights, so a zero total is known before the run.
    bool check_call_weights()
    {
        if (loaded_network_has_no_calls(session_))
            return fail(MessageId::zero_call_weight);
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
};

// Runs before the checks, so even a start that is then abandoned has reset the evaluation count,
// the elapsed label and the two buttons.
void start_every_run(Session& session, const RunControls& controls, RunWindow& window)
{
    session.evaluation_count = 0;
    window.set_elapsed_label("00:00:00", false);
    session.generate_weights = true;
    window.recreate_layout_windows();
    // The solver has no selection mode: the one kept stays. The genetic algorithm's
    // checks refuse a caption that is no mode.
    if (controls.method() != RunMethod::solve)
        if (const auto mode = parameter_from_text<ga::SelectionMode>(controls.selection_mode_caption))
            session.selection_mode = *mode;
    window.set_optimum_button(false);
    window.set_chart_button(false);
    // The size field's enabled state records where the network comes from: load_network disables
    // it and clear_network enables it.
    session.random_network = controls.network_size_enabled;
    // Cleared here and not in execute_run, where clearing it would lose a stop asked for between
    // the two steps.
    session.stop_requested = false;
}

// The missing PreparedRun is what tells run_command to end with the messages alone.
RunStart abandoned(RunChecks& checks) { return {std::move(checks.messages), std::nullopt}; }

// The first failing check ends the start, so the order decides which message is shown. Values
// accepted before it stay in the session. The seed policy comes first, so a start refused by any
// later check has already restarted the generator or moved it on.
RunStart begin_genetic_algorithm(Session& session, const RunControls& controls, RunWindow& window,
                                 RunDisplay& display)
{
    RunChecks checks(session);

    display.replace_chart_title(RunMethod::ga);
    if (!checks.apply_seed_policy(controls.seed_text))
        return abandoned(checks);
    if (!checks.read_list_item(controls.selection_mode_caption, MessageId::selection_mode_parameter,
                               session.selection_mode))
        return abandoned(checks);
    // The mode decides which of the two elite lists must have an item chosen. The other is not
    // read, and its session field keeps an earlier value, which ga_parameters copies all the same.
    const bool elite = session.selection_mode == ga::SelectionMode::elite;
    if (!checks.read_list_integer(controls.population_text, MessageId::population_parameter,
                                  session.population_size))
        return abandoned(checks);
    if (elite) {
        if (!checks.read_list_integer(controls.elite_size_text, MessageId::elite_size_parameter, session.elite_size))
            return abandoned(checks);
    } else {
        if (!checks.read_list_integer(controls.elite_percent_text, MessageId::elite_percent_parameter,
                                      session.elite_percent))
            return abandoned(checks);
    }
    if (!checks.read_edit_integer(controls.iteration_text, MessageId::ga_iterations_conversion,
                                  session.iteration_count, 1, 500, MessageId::ga_iterations_range))
        return abandoned(checks);
    if (!checks.open_result_files())
        return abandoned(checks);
    if (!checks.read_network_size(controls.network_size_text))
        return abandoned(checks);
    if (!checks.read_edit_probability(controls.crossover_text, MessageId::crossover_conversion,
                                      session.crossover_probability, MessageId::crossover_range))
        return abandoned(checks);
    if (!checks.read_edit_probability(controls.mutation_text, MessageId::mutation_conversion,
                                      session.mutation_probability, MessageId::mutation_range))
        return abandoned(checks);
    // Has to follow read_network_size, because the weights are summed over the rows and columns of
    // that size.
    if (!checks.check_call_weights())
        return abandoned(checks);
    session.selection_method = controls.selection_method;

    // Reached only when the checks have passed, so a refused start does not clear the chart, costs
    // and trace of the run before, though the chart title has already been replaced.
    display.size_view_window(session.network_size);
    window.set_chart_button(false);
    display.clear_chart();
    display.clear_costs();
    display.clear_trace();

    PreparedRun run;
    run.parameters = ga_parameters(session, controls.tabu_threads);
    return {{}, std::move(run)};
}

// Adds one byte less than a mebibyte before the shift, which rounds up: 1 byte and 1048576 bytes
// both give "1 MiB", 1048577 bytes give "2 MiB". A size just over the limit is therefore not shown
// as equal to it.
std::string whole_mebibytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MiB";
}

} // namespace

RunMessage neighbourhood_refusal_message(const TabuParameters& tabu, const NeighbourhoodRefusal& refusal)
{
    // This refusal has a message of its own and is tested first; the neighbour and byte counts are
    // used only for the others.
    if (refusal.initial_set_out_of_range)
        return warning_message(MessageId::initial_set_range);
    const std::string size = std::to_string(tabu.network_size);
    return warning_message(tabu.random_set() ? MessageId::neighbourhood_too_large_set
                                             : MessageId::neighbourhood_too_large_whole,
                           {std::string(parameter_text(tabu.neighbourhood_operator)),
                            std::string(parameter_text(tabu.neighbourhood_size)), size, size,
                            std::to_string(refusal.neighbours), whole_mebibytes(refusal.bytes),
                            whole_mebibytes(neighbourhood_table_limit)});
}

namespace {

// The order differs from the genetic checks: the seed policy is applied after the iterations,
// result files, network size and operator, so a start refused for one of those leaves the
// generator where it was.
RunStart begin_tabu_search(Session& session, const RunControls& controls)
{
    RunChecks checks(session);
    if (!checks.read_edit_integer(controls.iteration_text, MessageId::tabu_iterations_conversion,
                                  session.iteration_count, 1, 500, MessageId::tabu_iterations_range))
        return abandoned(checks);
    if (!checks.open_result_files())
        return abandoned(checks);
    if (!checks.read_network_size(controls.network_size_text))
        return abandoned(checks);
    if (!checks.read_list_item(controls.operator_text, MessageId::operator_parameter, session.neighbourhood_operator))
        return abandoned(checks);
    if (!checks.apply_seed_policy(controls.seed_text))
        return abandoned(checks);
    if (!checks.read_list_item(controls.neighbourhood_text, MessageId::neighbourhood_parameter,
                               session.neighbourhood_size))
        return abandoned(checks);
    // The set size is read only for a random set. For other neighbourhoods an empty list is no
    // reason to refuse, and the session keeps its earlier value.
    if (session.neighbourhood_size == tabu::NeighbourhoodSize::random_set &&
        !checks.read_list_integer(controls.initial_set_text, MessageId::initial_set_parameter,
                                  session.initial_set_size))
        return abandoned(checks);
    if (!checks.read_list_integer(controls.tabu_interval_text, MessageId::tabu_interval_parameter,
                                  session.tabu_interval))
        return abandoned(checks);

    PreparedRun run;
    run.parameters = tabu_parameters(session, controls.tabu_threads);
    const TabuParameters& tabu = std::get<TabuParameters>(run.parameters);
    // Judged on the complete parameters, so it comes after they are built, and before execute_run
    // starts a search on them. The data file is open by now, and fail closes it.
    if (const std::optional<NeighbourhoodRefusal> refusal = neighbourhood_refusal(tabu)) {
        checks.fail(neighbourhood_refusal_message(tabu, *refusal));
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
    // The generic lambda needs a network_size member in every alternative of the variant. A size
    // of 10 gives 100 cells, and the genetic tables below are sized from that cell count, so it
    // must be set first.
    const std::int32_t network_size =
        std::visit([](const auto& parameters) { return parameters.network_size; }, run.parameters);
    session.cell_count = network_size * network_size;
    session.network.resize(network_size);
    if (const auto* ga = std::get_if<ga::GaParameters>(&run.parameters))
        session.ga.resize(session.cell_count, ga->iteration_count);
}

// The members are filled by position, so this list must keep the order in which RunContext
// declares them. recorded_result reads the history and the evaluation count from the session
// afterwards, so what a search writes through the context has to reach the session.
RunContext run_context(Session& session, RunDisplay& display)
{
    return RunContext{session.network,       session.random,          session.evaluation_count,
                      session.cost,          session.generate_weights, session.random_network,
                      session.data_file,     session.history,          display,
                      session.stop_requested, session.decimal_separator, session.result_folder(),
                      session.elapsed_time};
}

// Closes the data file because finish_run returns at once for a failed outcome and would leave it
// open. A result is passed only when the search ended but a file could not be written.
RunOutcome failed(Session& session, RunMessage message, std::optional<MethodResult> result = std::nullopt)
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
    // Both tests are needed to know that each character is one cell: for a network of 4 by 4, 16
    // characters of 0 and 1 are priced again. Any other layout text falls through to the rounded
    // cost in the record.
    if (static_cast<std::int32_t>(text.size()) == session.network.cell_count() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; })) {
        std::vector<std::int32_t> layout(text.size());
        for (std::size_t p = 0; p < layout.size(); ++p)
            layout[p] = text[p] - '0';
        // A counter of its own keeps this extra pricing out of the session's evaluation count,
        // which recorded_result reads right after.
        std::atomic<std::int64_t> count{0};
        CostFunction cost(count, session.cost.model());
        return cost.layout_cost(session.network, layout);
    }
    return parse_float(record.best_cost, session.decimal_separator);
}

// The result of a run of the genetic algorithm or the tabu search, from its record.
MethodResult recorded_result(const Session& session, RunMethod method, bool finished, double seconds)
{
    // The history must not be empty: the run has to have added its record before this is called,
    // or back() is undefined.
    const eksperyment& record = session.history.back();
    MethodResult result;
    result.best_cost = exact_best_cost(session, record, method);
    result.best_layout = record.best_layout;
    try {
        // stoi throws for a text that does not start with a number or is out of range. The step is
        // then 0, so that a run with a good result does not fail over it.
        result.best_step = std::stoi(record.best_generation);
    } catch (const std::exception&) {
        result.best_step = 0;
    }
    result.evaluations = session.evaluation_count.load();
    result.seconds = seconds;
    result.stopped = !finished;
    return result;
}

// The steady clock is not moved by changes to the system time, so the difference cannot come out
// negative.
double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

std::optional<SeedPolicy> apply_seed_policy(Session& session, std::string_view seed_text)
{
    const std::optional<SeedPolicy> policy = parameter_from_text<SeedPolicy>(seed_text);
    // An empty optional compares unequal to the policy, so a text that is no policy takes the
    // other branch too. With a fixed seed of 7 and a state of 20, the fixed policy gives 7 and
    // anything else 21.
    if (policy == SeedPolicy::fixed)
        session.random.seed = session.fixed_seed;
    else
        session.random.seed = session.random.seed + 1u;
    if (policy)
        session.seed_policy = *policy;
    return policy;
}

bool loaded_network_has_no_calls(const Session& session)
{
    if (session.random_network)
        return false;
    const Network& network = session.network;
    // The smaller size keeps the indices inside the loaded cells when the run asks for more rows
    // than the file gave. A run of size 5 on a network of 10 sums only the first 5 rows and
    // columns, so it can find 0 although other cells have calls.
    const std::int32_t rows = std::min(network.size(), session.network_size);
    std::int64_t total = 0;
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < rows; ++c)
            total += network.at(r, c).call_weight;
    return total == 0;
}

// The clock starts before the context is built, so the seconds cover the whole call, and the
// search's return value tells whether it finished or was stopped.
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
    // Whether the run was stopped is read from the flag, so a stop asked for just after the last
    // iteration also marks it as stopped.
    return recorded_result(session, RunMethod::tabu, !session.stop_requested.load(), seconds_since(start));
}

// Copies the values, so later changes to the session's fields do not reach a prepared run. The
// thread count is not taken from the session: begin_genetic_algorithm passes the controls'
// tabu_threads, which both methods share.
ga::GaParameters ga_parameters(const Session& session, unsigned threads)
{
    ga::GaParameters parameters;
    parameters.iteration_count = session.iteration_count;
    parameters.network_size = session.network_size;
    parameters.population_size = session.population_size;
    parameters.selection_mode = session.selection_mode;
    parameters.selection_method = session.selection_method;
    parameters.elite_size = session.elite_size;
    parameters.elite_percent = session.elite_percent;
    parameters.crossover_probability = session.crossover_probability;
    parameters.mutation_probability = session.mutation_probability;
    parameters.threads = threads;
    return parameters;
}

// Copies in the same way. initial_set_size may be left from an earlier start, since
// begin_tabu_search reads it only for a random set.
TabuParameters tabu_parameters(const Session& session, unsigned threads)
{
    TabuParameters parameters;
    parameters.iteration_count = session.iteration_count;
    parameters.network_size = session.network_size;
    parameters.neighbourhood_operator = session.neighbourhood_operator;
    parameters.neighbourhood_size = session.neighbourhood_size;
    parameters.initial_set_size = session.initial_set_size;
    parameters.tabu_interval = session.tabu_interval;
    parameters.threads = threads;
    return parameters;
}

// Makes the next start draw from this seed under every policy: the fixed one loads fixed_seed, and
// the others add one to the state. Seed 7 stores 6, which becomes 7 again. For seed 0 the unsigned
// subtraction wraps round, which is well defined. Without the fixed policy, a second start moves
// on to the next seed.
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
    // Set in one place for whichever method prepared the run; execute_run hands it to the
    // session's cost function before the search.
    if (start.run)
        start.run->cost_model = controls.cost_model;
    return start;
}

RunOutcome execute_run(Session& session, const PreparedRun& run, RunDisplay& display)
{
    try {
        // Inside the try because resizing can itself run out of memory, which then becomes a
        // failed outcome like any other. It must come before run_method, whose search works on
        // these tables.
        size_tables(session, run);
        session.cost.set_model(run.cost_model);
        MethodResult result =
            std::visit([&](const auto& parameters) { return run_method(session, parameters, display); },
                       run.parameters);
        // A stopped run is no failure: it keeps its result, and finish_run treats it as it does a
        // finished one.
        const RunOutcome::Kind kind = result.stopped ? RunOutcome::Kind::stopped : RunOutcome::Kind::finished;
        return {kind, {}, std::move(result)};
    } catch (const ZeroCallWeightError&) {
        return failed(session, warning_message(MessageId::zero_call_weight));
    } catch (const std::bad_alloc&) {
        return failed(session, warning_message(MessageId::out_of_memory));
    } catch (const UnwrittenResult& error) {
        // UnwrittenResult derives from std::runtime_error, so its handler must stand ahead of the
        // one for std::exception, or the result the search gave would be dropped.
        return failed(session, text_message(error.what()), error.result);
    } catch (const std::exception& error) {
        return failed(session, text_message(error.what()));
    }
}

std::vector<RunMessage> finish_run(Session& session, const RunOutcome& outcome, RunWindow& window)
{
    // A failed run leaves the buttons and the elapsed label as they are, and failed has already
    // tried to close the data file.
    if (outcome.kind == RunOutcome::Kind::failed)
        return {outcome.message};
    std::vector<RunMessage> messages;
    window.set_optimum_button(true);
    window.enable_history_buttons();
    window.set_view_auto_size(true);
    try {
        // A failed close adds a message but does not change the outcome, and the elapsed time is
        // still shown after it.
        session.data_file.close();
    } catch (const std::system_error& error) {
        messages.push_back(text_message(error.what()));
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
    // Elements of a braced list are evaluated from left to right, so finish_run reads the outcome
    // before it is moved into the result. With a parenthesised call that order would not be
    // guaranteed.
    return {finish_run(session, outcome, window), std::move(outcome)};
}

} // namespace rcplan
