/*
 * Walks from a start layout to a neighbouring one once per step and keeps the cheapest layout met
 * on the way. TabuRun holds the run: each step draws candidate moves into the shared TabuState,
 * has the NeighbourEvaluator price them in parallel, sorts them, takes the chosen one even when it
 * costs more, and reports it to the display, the data file and the history record. The network
 * must be prepared before it is priced, and the evaluator is built after both. The free functions
 * at the end estimate the memory of a run's tables and refuse settings that cannot run.
 */
#include "tabu/tabu_search.h"

#include <algorithm>
#include <vector>

#include "core/network_file.h"
#include "core/number_text.h"
#include "experiment/run_method.h"
#include "tabu/neighbour_evaluator.h"
#include "tabu/tabu_state.h"

namespace rcplan {

namespace {

using tabu::CostEntry;
using tabu::NeighbourhoodKind;
using tabu::PositionPair;
using tabu::TabuState;

// Bytes one neighbour takes in the tables of a step: its move, its cost as the
// evaluation delivers it, its cost entry, its improvement, and the sort's buffer.
constexpr std::uint64_t bytes_per_neighbour =
    sizeof(PositionPair) + sizeof(double) + sizeof(CostEntry) + sizeof(double) + sizeof(CostEntry);

// The largest set a run builds: the whole neighbourhood, or a random set that
// grows by at most one per step after the first.
std::int64_t largest_step_set(const TabuParameters& parameters)
{
    const std::int64_t whole = tabu::largest_set_size(parameters.neighbourhood_operator, parameters.cell_count());
    if (!parameters.random_set())
        return whole;
    // A negative size counts as 0 here, since neighbourhood_table_bytes() may be called without
    // the range check of neighbourhood_refusal().
    const std::int64_t initial = std::max<std::int64_t>(parameters.initial_set_size, 0);
    // With an initial size of 20 and 50 iterations the set can reach 20 + 49 = 69 neighbours; a
    // whole neighbourhood of 60 would cap it at 60.
    return std::min(whole, initial + std::max(parameters.iteration_count - 1, 0));
}

// The text of a neighbour's layout built from the current layout's text, which
// has one character per position as long as every flag is a single digit.
class NeighbourTexts {
public:
    explicit NeighbourTexts(const std::vector<std::int32_t>& layout)
        : layout_(layout), text_(layout_text(layout)),
          one_digit_(std::all_of(layout.begin(), layout.end(), [](std::int32_t v) { return v >= 0 && v <= 9; }))
    {
    }

    const std::string& current() const noexcept { return text_; }

    std::string neighbour(const PositionPair& move) const
    {
        // A flag such as 12 takes two characters, so a cell's position no longer finds its
        // character. The move is then made on a copy of the layout and the text is built anew.
        if (!one_digit_) {
            std::vector<std::int32_t> layout = layout_;
            tabu::apply_move(layout, move);
            return layout_text(layout);
        }
        std::string text = text_;
        flip(text, move.first);
        if (move.second != PositionPair::no_position)
            flip(text, move.second);
        return text;
    }

private:
    // The new value comes from layout_, not from the text. Writing it as one character needs
    // tabu::flipped() to give a value from 0 to 9.
    void flip(std::string& text, std::int32_t position) const
    {
        text[static_cast<std::size_t>(position)] =
            static_cast<char>('0' + tabu::flipped(layout_[static_cast<std::size_t>(position)]));
    }

    // Held by reference: the layout must outlive this object and stay unchanged, or text_ and
    // one_digit_ no longer match it. A step drops its texts before take_move() changes the layout.
    const std::vector<std::int32_t>& layout_;
    std::string text_;
    bool one_digit_;
};

// The best-layout record of a run: a layout text and its cost.
struct total_minimum {
    std::string layout;
    double cost = 0;
};

// Serves a single run: start() fills the state, step() advances it and finish() writes the result.
// The context and the parameters are held by reference and must outlive it.
class TabuRun {
public:
    TabuRun(RunContext& context, const TabuParameters& parameters)
        : context_(context), parameters_(parameters), display_(context.display),
          trace_wanted_(context.display.wants_trace())
    {
    }

    void run()
    {
        // Read before start(), so the elapsed time includes preparing the network and pricing the
        // start layout.
        const std::string start_text = context_.clock();
        start();
        for (std::int32_t s = 1; s <= parameters_.iteration_count; ++s) {
            if (context_.stop_requested.load() || !step(s)) {
                // A stopped run keeps the statistics of the steps it completed, and
                // its range and step counter say how many those are.
                const std::int32_t completed = s - 1;
                trace(stopped_trace_line);
                eksperyment& record = context_.history[record_index_];
                // A stop in step 8 gives completed = 7. The entries beyond the seventh were never
                // filled by take_move(), so they are cut off.
                record.stats.resize(static_cast<std::size_t>(completed));
                record.completed_count = std::to_string(completed);
                display_.set_step_label(std::to_string(completed));
                write_range_file(context_.result_folder, completed);
                break;
            }
            display_.progress(s, parameters_.iteration_count);
        }
        finish();
        context_.elapsed_time = measure_elapsed_time(start_text, context_.clock());
        eksperyment& record = context_.history[record_index_];
        record.elapsed_time = context_.elapsed_time;
        // After a stop this can exceed the work of the completed steps, because the evaluator also
        // counts neighbours it priced in the abandoned step.
        record.evaluations = std::to_string(context_.evaluation_count.load());
    }

private:
    // The start of a run: chart title, network view, start layout and its cost,
    // memory and set size, empty panes; then the run's history record.
    void start()
    {
        display_.replace_chart_title(RunMethod::tabu);
        display_.size_view_window(parameters_.network_size);
        prepare_network(context_.network, context_.random, context_.generate_weights, context_.random_network,
                        context_.result_folder / generated_network_file_name);
        // Needs the network that prepare_network() has just set up. An exception here leaves no
        // record in the history, as the record is appended further down.
        state_.current_cost = context_.cost.layout_cost(context_.network);
        state_.best_cost_so_far = state_.current_cost;
        display_.clear_chart();

        const bool random = parameters_.random_set();
        state_.start(parameters_.neighbourhood_operator, random, parameters_.cell_count(),
                     random ? parameters_.initial_set_size : 0);
        // The run works on this copy; step() writes it back to the network after each move.
        state_.current_layout = context_.network.layout();
        display_.clear_trace();
        display_.clear_costs();

        // Reads the set sizes, the start layout and its cost from state_, so it must follow the
        // lines that set them.
        append_run_record();
        // Built only now because the evaluator's constructor examines the network to choose its
        // way of pricing. Its worker threads are then reused by every step.
        evaluator_.emplace(context_.network, context_.evaluation_count, context_.cost, parameters_.threads,
                           &context_.stop_requested);
    }

    void append_run_record()
    {
        // Taken before the append, the size is the index the new record will have.
        record_index_ = context_.history.size();
        eksperyment& record = append_record(context_.history, parameters_.iteration_count, context_.cost.model());
        record.method = RunMethod::tabu;
        record.iteration_count = std::to_string(parameters_.iteration_count);
        record.network_size = std::to_string(parameters_.network_size);
        record.neighbourhood_size = std::string(tabu::neighbourhood_size_text(parameters_.neighbourhood_size));
        record.initial_set_size = std::to_string(state_.random_set ? state_.min_set_size : state_.max_set_size);
        record.neighbourhood_operator = std::string(tabu::neighbourhood_kind_text(parameters_.neighbourhood_operator));
        record.tabu_interval = std::to_string(parameters_.tabu_interval);

        // Until a step finds a cheaper layout the start layout is the best one,
        // found before the first step.
        best_.layout = layout_text(state_.current_layout);
        best_.cost = state_.current_cost;
        record.best_layout = best_.layout;
        record.best_cost = number(best_.cost);
        record.best_generation = "0";
    }

    // One step; false when it was stopped while pricing its neighbours.
    bool step(std::int32_t s)
    {
        // A display whose trace is full stops wanting lines; then none is built.
        trace_wanted_ = display_.wants_trace();
        trace("-----------Generowanie: " + std::to_string(s));
        display_.set_step_label(std::to_string(s));
        display_.repaint();
        tabu::expire_tabu_memory(state_);
        // Leaving here, before take_move(), keeps the layout, the costs and the best record as the
        // last completed step left them.
        if (!build_neighbourhood(s))
            return false;
        const bool improved = take_move(s, tabu::choose_move(state_));
        // This step's moves are already drawn and priced, so a changed set size takes effect at
        // the next step's draw.
        tabu::adapt_set_size(state_, improved);
        // The network changes only after evaluate() has returned, since the workers read it while
        // they price.
        context_.network.set_layout(state_.current_layout);
        display_.show_layout(state_.current_layout, parameters_.network_size);
        trace_tabu_memory();
        return true;
    }

    bool build_neighbourhood(std::int32_t s)
    {
        const bool pairs = state_.kind == NeighbourhoodKind::pair_moves;
        // trace_wanted_ does not change within a step, so the texts exist wherever the loops below
        // use them.
        std::optional<NeighbourTexts> texts;
        if (trace_wanted_)
            texts.emplace(state_.current_layout);
        if (pairs) {
            trace("-----------Tworzenie osobnika początkowego:");
            if (texts)
                trace("-----------Osobnik początkowy: " + texts->current());
        } else {
            trace("-----------Osobnik początkowy:");
            if (texts)
                trace(texts->current());
        }
        // In the first step the best cost is still that of the start layout.
        if (s == 1)
            display_.cost_line("Początkowy:" + number(state_.best_cost_so_far));

        if (pairs)
            trace("-----------Losowanie par do zmiany:");
        tabu::draw_moves(state_, context_.random);
        if (trace_wanted_) {
            if (pairs)
                for (std::size_t k = 0; k < state_.moves.size(); ++k)
                    trace("Para " + std::to_string(k + 1) + " pozycji do zmiany: " + pair_text(state_.moves[k]));
            trace(pairs ? "-----------Sąsiedztwo po zmianie par:" : "-----------Sąsiedztwo po aktualizacji:");
            for (std::size_t k = 0; k < state_.moves.size(); ++k)
                trace("Sąsiad nr" + std::to_string(k + 1) + ": " + texts->neighbour(state_.moves[k]));
        }

        // The workers write costs_[k] through a span, so there must be a slot for each move before
        // pricing starts.
        costs_.resize(state_.moves.size());
        // After a stop some costs are missing, so they must not be recorded or sorted.
        if (!evaluator_->evaluate(state_.current_layout, state_.moves, costs_))
            return false;
        tabu::record_costs(state_, costs_);
        if (trace_wanted_) {
            trace("-----------Obliczanie kosztów dla sąsiedztwa:");
            for (std::size_t k = 0; k < costs_.size(); ++k)
                trace("Koszt sąsiada nr" + std::to_string(k + 1) + ": " + number(costs_[k]));
        }

        // Sorting changes the order of the entries, but each keeps its construction index: the
        // entry with index 4 is traced as neighbour 5 wherever it lands.
        tabu::sort_neighbourhood(state_);
        if (trace_wanted_) {
            trace("-----------Sortowanie kosztów:");
            for (const CostEntry& entry : state_.neighbour_costs)
                trace("Koszt sąsiada nr" + std::to_string(entry.index + 1) + ": " + number(entry.cost));
            trace(pairs ? "-----------Sortowanie par tworzących sąsiada:" : "-----------Sortowanie pozycji:");
            for (std::int32_t i = 0; i < state_.set_size; ++i) {
                const std::string number_text =
                    std::to_string(state_.neighbour_costs[static_cast<std::size_t>(i)].index + 1) + ": ";
                const PositionPair& move = state_.sorted_move(i);
                trace(pairs ? "Para osobnika nr" + number_text + pair_text(move)
                            : "Pozycja sąsiada nr" + number_text + std::to_string(move.first));
            }
        }
        return true;
    }

    // Moves to sorted entry i and records the step; true when the move lowered
    // the current cost.
    bool take_move(std::int32_t s, std::int32_t i)
    {
        // The evaluator priced the layout with this move applied, so the cost is not computed
        // again after the move.
        const double chosen_cost = state_.neighbour_costs[static_cast<std::size_t>(i)].cost;
        const PositionPair move = state_.sorted_move(i);
        tabu::apply_move(state_.current_layout, move);
        eksperyment& record = context_.history[record_index_];

        // The comparison is strict: a layout that only equals the best cost leaves the earlier
        // layout and its generation in place.
        if (chosen_cost < state_.best_cost_so_far) {
            best_.layout = layout_text(state_.current_layout);
            best_.cost = chosen_cost;
            record.best_layout = best_.layout;
            record.best_cost = number(chosen_cost);
            record.best_generation = std::to_string(s);
            state_.best_cost_so_far = chosen_cost;
        }
        // Must be compared before current_cost is overwritten. With a best of 90 and a current
        // cost of 120, a move to 110 counts as improved although the best stays 90.
        const bool improved = chosen_cost < state_.current_cost;
        state_.current_cost = chosen_cost;
        const std::string cost_line = "Generowanie " + std::to_string(s) + ": " + number(state_.current_cost);
        if (state_.kind == NeighbourhoodKind::single_moves)
            display_.cost_line(cost_line);

        const tabu::StepStatistics statistics = tabu::step_statistics(state_);
        const auto x = static_cast<double>(s);
        // The min series shows the cost of the move taken, which need not be the first in sorted
        // order.
        display_.add_chart_point(ChartSeries::min, x, state_.current_cost);
        display_.add_chart_point(ChartSeries::average, x, statistics.average);
        display_.add_chart_point(ChartSeries::max, x, statistics.maximum);
        // The file line takes the maximum before the average, while the record entry below has the
        // average first.
        context_.data_file.write_line(s, state_.current_cost, statistics.maximum, statistics.average);
        // Step 1 fills stats[0] and is stored as step 0, whereas best_generation counts steps from
        // 1.
        record.stats[static_cast<std::size_t>(s - 1)] = {s - 1, state_.current_cost, statistics.average,
                                                         statistics.maximum};
        // Added after the choice, and after this step's expiry, so the new entry first meets
        // expire_tabu_memory() in the next step.
        tabu::make_tabu(state_, move, parameters_.tabu_interval);

        if (state_.kind == NeighbourhoodKind::pair_moves) {
            trace("-----------Osobnik dla którego tworzone jest sąsiedztwo:");
            if (trace_wanted_)
                trace(layout_text(state_.current_layout));
            display_.cost_line(cost_line);
        }
        return improved;
    }

    void trace_tabu_memory()
    {
        if (!trace_wanted_)
            return;
        trace("-----------Zmodyfikowana tablica pamięci tabu:");
        for (const std::string& line : tabu::tabu_memory_lines(state_))
            trace(line);
    }

    // The end of a run, also of a stopped one: the best-layout file and the chart button.
    void finish()
    {
        // Writes best_ rather than the current layout, because the search may have moved on to a
        // costlier one. If no step found a cheaper layout, this is the start layout.
        write_best_layout(context_.result_folder, best_.layout, best_.cost, context_.decimal_separator);
        display_.enable_chart_button();
    }

    void trace(std::string_view line)
    {
        // Callers build their text before this test, so the loops over neighbours check
        // trace_wanted_ themselves to avoid that work.
        if (trace_wanted_)
            display_.trace(line);
    }

    std::string number(double value) const { return format_number(value, context_.decimal_separator); }

    static std::string pair_text(const PositionPair& move)
    {
        return std::to_string(move.first) + "," + std::to_string(move.second);
    }

    RunContext& context_;
    const TabuParameters& parameters_;
    RunDisplay& display_;
    bool trace_wanted_;
    TabuState state_;
    std::vector<double> costs_;  // the step's costs in construction order
    total_minimum best_;
    std::size_t record_index_ = 0;
    // Declared last and so destroyed first: its threads end before state_ and costs_, which its
    // spans point into.
    std::optional<tabu::NeighbourEvaluator> evaluator_;
};

} // namespace

std::uint64_t neighbourhood_table_bytes(const TabuParameters& parameters)
{
    const auto cells = static_cast<std::uint64_t>(std::max(parameters.cell_count(), 0));
    const bool pairs = parameters.neighbourhood_operator == NeighbourhoodKind::pair_moves;
    // A 10 x 10 network has 100 cells: 100 counters for single moves, but 100 * 100 = 10000 for
    // pair moves, or 40000 bytes at 4 bytes each.
    const std::uint64_t counters = pairs ? cells * cells : cells;
    const auto neighbours = static_cast<std::uint64_t>(std::max<std::int64_t>(largest_step_set(parameters), 0));
    return counters * sizeof(std::int32_t) + neighbours * bytes_per_neighbour;
}

std::optional<NeighbourhoodRefusal> neighbourhood_refusal(const TabuParameters& parameters)
{
    if (parameters.random_set()) {
        const std::int64_t whole = tabu::largest_set_size(parameters.neighbourhood_operator, parameters.cell_count());
        // Checked before the memory estimate, so the estimate for a random set starts from a size
        // that can be drawn.
        if (parameters.initial_set_size < 1 || parameters.initial_set_size > whole)
            return NeighbourhoodRefusal{true, 0, 0};
    }
    const std::uint64_t bytes = neighbourhood_table_bytes(parameters);
    // Tables of exactly the limit are still accepted.
    if (bytes <= neighbourhood_table_limit)
        return std::nullopt;
    return NeighbourhoodRefusal{false, largest_step_set(parameters), bytes};
}

void run_tabu_search(RunContext& context, const TabuParameters& parameters)
{
    // The temporary ends with this statement, also when run() throws, and takes the worker threads
    // and tables with it.
    TabuRun(context, parameters).run();
}

} // namespace rcplan
