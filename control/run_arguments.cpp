/*
 * Turns option words into the texts and values that the window's controls hold, so that a run
 * started from words meets the same checks as one started from the window. read_run_words sorts
 * names and values into the RunWords fields without judging the values. fill_run_controls then
 * checks the list words, cost model, threads and evaluations, and passes iterations, network size,
 * probabilities and seconds on as typed. Both return a message on failure and nothing on success.
 */
#include "control/run_arguments.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "control/run_parameters.h"
#include "core/cost/cost_model.h"

namespace rcplan {

namespace {

// The value of an option word of one of control's tables, or of its list text,
// which is accepted too; `none` also accepts "none" and "" for a list with no item
// chosen (an empty text).
template <typename Value>
bool choose(std::string_view option, std::string_view value, std::string& text, std::optional<std::string>& error,
            bool none = true)
{
    for (const ParameterItem<Value>& item : parameter_items<Value>()) {
        if (value == item.word || value == item.text) {
            // The list text is stored whichever form was typed, because the run's checks look an
            // item up by its text.
            text = std::string(item.text);
            return true;
        }
    }
    // The empty text is let through here; refusing it is left to the checks of the method that
    // reads the list.
    if (none && (value == "none" || value.empty())) {
        text.clear();
        return true;
    }
    std::string words;
    for (const ParameterItem<Value>& item : parameter_items<Value>())
        words += (words.empty() ? "" : ", ") + std::string(item.word);
    if (none)
        words += ", none";
    error = "--" + std::string(option) + ": '" + std::string(value) + "' is not one of " + words;
    return false;
}

// A numeric list: one of its items from `first` to `last` by `step`, or empty.
void list_item(std::string_view option, const std::string& value, int first, int last, int step,
               std::string& text, std::optional<std::string>& error)
{
    // The first refusal is kept: fill_run_controls calls this several times in a row and tests the
    // error once, after the last call.
    if (error)
        return;
    if (value.empty()) {
        text.clear();
        return;
    }
    // The sign of step picks the end test: the population list runs 100, 90, down to 10 with step
    // -10, the initial set 3, 4, up to 12 with step 1. The comparison is between texts, so "050"
    // is refused although 50 is an item. A step of 0 must not be passed, as the loop would not
    // advance.
    for (int item = first; step > 0 ? item <= last : item >= last; item += step) {
        if (value == std::to_string(item)) {
            text = value;
            return;
        }
    }
    error = "--" + std::string(option) + ": '" + value + "' is not an item of the list (" + std::to_string(first) +
            " to " + std::to_string(last) + " by " + std::to_string(step < 0 ? -step : step) +
            ", or empty for none)";
}

// Evaluation threads: 0 (all cores) to 1024, a bound that keeps a mistyped count
// from starting tens of thousands of threads.
std::optional<unsigned> thread_count(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "8x" fails the end test. A
    // minus sign is not accepted for an unsigned value, and a number too large for the type sets
    // the error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > 1024)
        return std::nullopt;
    return value;
}

} // namespace

// The controls are written while the words are checked, so a returned message leaves them partly
// filled. The list words of the other methods are checked too: a bad tabu interval is refused even
// for a genetic run.
std::optional<std::string> fill_run_controls(const RunWords& words, char separator, RunControls& controls)
{
    std::optional<std::string> error;
    const std::optional<RunMethod> method = method_from_word(words.method);
    if (!method) {
        std::string known;
        for (const RunMethodNames& names : run_methods)
            known += (known.empty() ? "" : ", ") + std::string(names.word);
        return "--method: '" + words.method + "' is not one of " + known;
    }
    controls.set_method(*method);

    std::string selection;
    // A local text is needed because the controls keep this choice as a value, not as a text. On
    // success it holds an item's text, which the dereferenced lookup below relies on.
    if (!choose<ga::SelectionMethod>("selection", words.selection, selection, error, false))
        return error;
    controls.selection_method = *parameter_from_text<ga::SelectionMethod>(selection);
    if (!choose<ga::SelectionMode>("mode", words.mode, controls.selection_mode_caption, error, false))
        return error;
    if (!choose<SeedPolicy>("seed", words.seed, controls.seed_text, error))
        return error;
    if (!choose<tabu::NeighbourhoodKind>("operator", words.neighbourhood_operator, controls.operator_text, error))
        return error;
    if (!choose<tabu::NeighbourhoodSize>("neighbourhood", words.neighbourhood, controls.neighbourhood_text, error))
        return error;
    const std::optional<CostModel> model = cost_model_from_name(words.cost_model);
    if (!model)
        return "--cost-model: '" + words.cost_model + "' is not one of " + cost_model_names();
    controls.cost_model = *model;

    list_item("population", words.population, 100, 10, -10, controls.population_text, error);
    list_item("elite-size", words.elite_size, 10, 1, -1, controls.elite_size_text, error);
    list_item("elite-percent", words.elite_percent, 10, 0, -1, controls.elite_percent_text, error);
    list_item("initial-set", words.initial_set, 3, 12, 1, controls.initial_set_text, error);
    list_item("tabu-interval", words.tabu_interval, 2, 10, 1, controls.tabu_interval_text, error);
    if (error)
        return error;
    const std::optional<unsigned> threads = thread_count(words.threads);
    if (!threads)
        return "--threads: '" + words.threads + "' is not a whole number from 0 to 1024";

    // The default probabilities are built with the caller's separator because the run parses these
    // texts with the session's: a comma gives "0,8", a point "0.8". A typed value is not
    // converted.
    const std::string point(1, separator);
    controls.iteration_text = words.iterations;
    controls.network_size_text = words.network_size;
    controls.crossover_text = words.crossover ? *words.crossover : "0" + point + "8";
    controls.mutation_text = words.mutation ? *words.mutation : "0" + point + "01";
    controls.tabu_threads = *threads;
    // The solver's budget: the time as the window's field takes it, the evaluations
    // as `rcplan solve` does; neither is 10 seconds, as there.
    controls.solve_evaluations.reset();
    if (words.evaluations) {
        std::int64_t evaluations = 0;
        const std::string& text = *words.evaluations;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), evaluations);
        // The signed type lets from_chars read "-5", so a negative count is caught by the range
        // test. 0 and the upper bound itself are accepted.
        if (text.empty() || failure != std::errc{} || end != text.data() + text.size() || evaluations < 0 ||
            evaluations > (std::int64_t{1} << 60))
            return "--evaluations: '" + text + "' is not a whole number from 0 to " +
                   std::to_string(std::int64_t{1} << 60);
        controls.solve_evaluations = evaluations;
    }
    // Typed seconds win. With evaluations alone the text stays empty, so the default of 10 does
    // not cut in on that budget.
    controls.solve_seconds_text = words.seconds ? *words.seconds : words.evaluations ? "" : "10";
    return std::nullopt;
}

std::optional<std::string> read_run_words(std::span<const std::string> arguments, RunWords& words)
{
    // Finds the field of an option held as a plain string, or null for a name not in the table.
    // The options pc, pm, seconds and evaluations are handled apart below, since their fields must
    // stay unset to show that they were not given.
    const auto option = [&words](std::string_view name) -> std::string* {
        const std::pair<std::string_view, std::string*> options[] = {
            {"method", &words.method},
            {"iterations", &words.iterations},
            {"network-size", &words.network_size},
            {"seed", &words.seed},
            {"population", &words.population},
            {"selection", &words.selection},
            {"mode", &words.mode},
            {"elite-percent", &words.elite_percent},
            {"elite-size", &words.elite_size},
            {"operator", &words.neighbourhood_operator},
            {"neighbourhood", &words.neighbourhood},
            {"initial-set", &words.initial_set},
            {"tabu-interval", &words.tabu_interval},
            {"threads", &words.threads},
            {"cost-model", &words.cost_model},
        };
        for (const auto& [known, value] : options)
            if (known == name)
                return value;
        return nullptr;
    };
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        if (!argument.starts_with("--"))
            return "'" + std::string(argument) + "' is no option";
        std::string_view name = argument.substr(2);
        std::optional<std::string> value;
        // The split is at the first equals sign, so "--pc=0=8" gives the value "0=8", and
        // "--seed=" gives an empty value, not a missing one.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        } else if (k + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like, and the increment
            // keeps it from being read as an option: in "--seed --pc" the seed's value is "--pc".
            value = arguments[++k];
        } else {
            return "--" + std::string(name) + ": no value";
        }
        if (name == "pc")
            words.crossover = *value;
        else if (name == "seconds")
            words.seconds = *value;
        else if (name == "evaluations")
            words.evaluations = *value;
        else if (name == "pm")
            words.mutation = *value;
        else if (std::string* text = option(name))
            *text = *value;
        else
            return "--" + std::string(name) + " is no option of a run's inputs";
    }
    return std::nullopt;
}

} // namespace rcplan
