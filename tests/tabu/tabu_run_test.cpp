/*
 * Runs whole tabu searches through TabuSession and checks what they leave behind: trace, cost
 * pane, chart points, data file, best-layout file, history record and evaluation count. Two tests
 * compare a 4 x 4 network with figures worked out by hand, down to the trace text. Others compare
 * outputs with each other, with a separately computed cost, or with a run on another number of
 * threads or without a trace. Expected texts hold the program's Polish wording, so a changed word
 * or digit in the output fails here. The last test asks only for the size check and runs no
 * search.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/cost/layout_cost.h"
#include "core/number_text.h"
#include "core/text_file.h"
#include "tabu/tabu_search.h"
#include "tabu_run_fixture.h"
#include "tests/support/check_messages.h"

namespace rcplan::testing {
namespace {

using Lines = std::vector<std::string>;

// The kind says whether a move flips one cell or two, the size whether a step prices all such
// moves or a random draw of them.
constexpr tabu::NeighbourhoodKind single = tabu::NeighbourhoodKind::single_moves;
constexpr tabu::NeighbourhoodKind pairs = tabu::NeighbourhoodKind::pair_moves;
constexpr tabu::NeighbourhoodSize whole = tabu::NeighbourhoodSize::whole;
constexpr tabu::NeighbourhoodSize set = tabu::NeighbourhoodSize::random_set;

// Update weights of the hand-worked 4 x 4 network. With every call weight 1 the
// start layout (no reporting cell) pages all 16 cells and costs 16; a single
// reporting cell at k also gives every vicinity 16, so that neighbour costs
// 16 + 10 u_k / 16. Every layout with reporting cells costs far more than 16,
// so no step ever beats the start layout.
const std::vector<std::int32_t> update_weights{160, 120, 136, 104, 176, 112, 128, 144,
                                               152, 168, 184, 192, 101, 120, 110, 199};
// 16 + 0.625 u_k, by position.
const std::vector<std::string> single_costs{"116", "91",  "101", "81",  "126", "86",     "96",  "106",
                                            "111", "121", "131", "136", "79,125", "91", "84,75", "140,375"};
// Positions by increasing cost; 1 and 13 cost the same and keep their order.
const std::vector<std::int32_t> sorted_positions{12, 3, 14, 5, 1, 13, 6, 2, 7, 8, 0, 9, 4, 10, 11, 15};

// Works on its own copy, so the caller's layout stays as it was: with position 12 the zero layout
// gives 0000000000001000.
std::string with_one(std::string layout, std::int32_t position)
{
    layout[static_cast<std::size_t>(position)] = '1';
    return layout;
}

// The trace of a step that starts from the layout without reporting cells.
Lines trace_of_step_from_zero_layout(std::int32_t s, const std::string& memory_line)
{
    // The result has 73 lines for the 16 cells: four lists of 16, and 9 heading, layout and memory
    // lines around them.
    const std::string zero(16, '0');
    Lines lines{"-----------Generowanie: " + std::to_string(s), "-----------Osobnik początkowy:", zero,
                "-----------Sąsiedztwo po aktualizacji:"};
    // Neighbours are numbered from 1 and positions from 0, so neighbour k + 1 is the one that
    // flips position k.
    for (std::int32_t k = 0; k < 16; ++k)
        lines.push_back("Sąsiad nr" + std::to_string(k + 1) + ": " + with_one(zero, k));
    lines.push_back("-----------Obliczanie kosztów dla sąsiedztwa:");
    for (std::int32_t k = 0; k < 16; ++k)
        lines.push_back("Koszt sąsiada nr" + std::to_string(k + 1) + ": " + single_costs[static_cast<std::size_t>(k)]);
    lines.push_back("-----------Sortowanie kosztów:");
    // A neighbour keeps its number through the sort, so the first line here is the one of
    // neighbour 13, at 79,125.
    for (std::int32_t p : sorted_positions)
        lines.push_back("Koszt sąsiada nr" + std::to_string(p + 1) + ": " + single_costs[static_cast<std::size_t>(p)]);
    lines.push_back("-----------Sortowanie pozycji:");
    for (std::int32_t p : sorted_positions)
        lines.push_back("Pozycja sąsiada nr" + std::to_string(p + 1) + ": " + std::to_string(p));
    lines.push_back("-----------Zmodyfikowana tablica pamięci tabu:");
    // For single moves the memory is one line of 16 counters written without separators, the
    // tenure standing at the position just taken.
    lines.push_back(memory_line);
    return lines;
}

// Hand-worked: odd steps start from the layout without reporting cells and take
// the cheapest single reporting cell that is not tabu; even steps flip it back
// (tabu, but cheaper than the current layout: aspiration) to cost 16.
TEST(TabuRunHandWorked, SingleMovesWholeNeighbourhood)
{
    // cost_lines starts with the start layout's cost, followed by one line per step. With tenure 2
    // position 12 is free again in step 5, so the run goes round through 79,125, 16, 81 and 16.
    // With tenure 10 the memory line has 17 characters, because the counter 10 takes two of them.
    struct Case {
        std::int32_t tenure;
        Lines cost_lines;
        std::string memory_after_step_1;
    };
    const Case cases[] = {
        {2,
         {"Początkowy:16", "Generowanie 1: 79,125", "Generowanie 2: 16", "Generowanie 3: 81", "Generowanie 4: 16",
          "Generowanie 5: 79,125", "Generowanie 6: 16", "Generowanie 7: 81", "Generowanie 8: 16"},
         "0000000000002000"},
        // position 12 is still tabu in step 5, 3 in step 7, so the run walks on
        {10,
         {"Początkowy:16", "Generowanie 1: 79,125", "Generowanie 2: 16", "Generowanie 3: 81", "Generowanie 4: 16",
          "Generowanie 5: 84,75", "Generowanie 6: 16", "Generowanie 7: 86", "Generowanie 8: 16"},
         "00000000000010000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenure);
        TabuSession session("hand_single_" + std::to_string(c.tenure));
        session.network = zero_layout_network(update_weights);
        // Keeps the network loaded above; the default of true would have the run prepare a random
        // one and the hand-worked costs would not apply.
        session.random_network = false;
        // The comma must show in the trace and the cost pane, but not in the data file checked
        // further down.
        session.decimal_separator = ',';
        session.random.seed = 1;
        session.run(tabu_parameters(8, 4, single, whole, 0, c.tenure, 1));
        const RecordingDisplay& display = session.plain_display;

        EXPECT_EQ(display.cost_lines, c.cost_lines);
        const Lines step_1 = trace_of_step_from_zero_layout(1, c.memory_after_step_1);
        ASSERT_GE(display.trace_lines.size(), step_1.size() + 1);
        EXPECT_EQ(Lines(display.trace_lines.begin(), display.trace_lines.begin() + static_cast<long>(step_1.size())),
                  step_1);
        // The trace goes straight on with step 2, which starts from the layout step 1 moved to,
        // with only position 12 reporting.
        EXPECT_EQ(display.trace_lines[step_1.size()], "-----------Generowanie: 2");
        EXPECT_EQ(display.trace_lines[step_1.size() + 1], "-----------Osobnik początkowy:");
        EXPECT_EQ(display.trace_lines[step_1.size() + 2], "0000000000001000");

        // Data file with points whatever the separator; odd steps see the same
        // neighbourhood as step 1: maximum 140.375, mean 1697.25 / 16.
        const std::string data = session.data_file_text();
        // A data file line holds step, minimum, maximum and mean in that order, while the chart
        // points below come as minimum, average, maximum.
        EXPECT_EQ(data.substr(0, data.find("\r\n") + 2), "1 79.125 140.375 106.078125\r\n");
        EXPECT_NE(data.find("\r\n3 81 140.375 106.078125\r\n"), std::string::npos);
        // One line for each of the 8 steps; the start layout gets none.
        EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 8);

        ASSERT_EQ(session.history.size(), 1u);
        const eksperyment& record = session.history[0];
        // The start layout counts as generation 0. Even steps only come back to its cost of 16,
        // and an equal cost does not replace the best.
        EXPECT_EQ(record.best_layout, "0000000000000000");
        EXPECT_EQ(record.best_cost, "16");
        EXPECT_EQ(record.best_generation, "0");
        EXPECT_EQ(session.best_layout_file_text(), "0000000000000000\r\nKoszt optymalnego ukladu: 16\r\n");
        ASSERT_EQ(record.stats.size(), 8u);
        // Points in the record count from 0, while the data file, the chart and the cost pane
        // count steps from 1: step 1 is generation 0 here and step 8 is generation 7.
        EXPECT_EQ(record.stats[0].generation, 0);
        // The exact comparison holds because these costs are whole multiples of 1/64, which a
        // double stores without rounding; the mean is 106 + 5/64.
        EXPECT_EQ(record.stats[0].minimum, 79.125);
        EXPECT_EQ(record.stats[0].average, 106.078125);
        EXPECT_EQ(record.stats[0].maximum, 140.375);
        EXPECT_EQ(record.stats[7].generation, 7);
        EXPECT_EQ(record.stats[7].minimum, 16);

        // One evaluation for the start layout and two for each of 16 neighbours in 8 steps, 257 in
        // all.
        EXPECT_EQ(session.evaluation_count.load(), 1 + 2 * 16 * 8);
        ASSERT_EQ(display.layouts.size(), 8u);
        // A layout is shown after its step has moved, so entry 0 is the result of step 1 and entry
        // 1 the return to the start layout in step 2.
        EXPECT_EQ(layout_text(display.layouts[0]), "0000000000001000");
        EXPECT_EQ(layout_text(display.layouts[1]), "0000000000000000");
        // Step 8 ends on the start layout, which is also the best one, so the last and the best
        // layout are the same here.
        EXPECT_EQ(layout_text(session.network), "0000000000000000");
        const std::vector<RecordingDisplay::ChartPoint> first_points{
            {ChartSeries::min, 1, 79.125}, {ChartSeries::average, 1, 106.078125}, {ChartSeries::max, 1, 140.375}};
        // Three series, minimum, average and maximum, for each of 8 steps.
        ASSERT_EQ(display.chart_points.size(), 24u);
        EXPECT_EQ(std::vector<RecordingDisplay::ChartPoint>(display.chart_points.begin(),
                                                            display.chart_points.begin() + 3),
                  first_points);
    }
}

TEST(TabuRunHandWorked, PairMovesRandomSet)
{
    // Seed 1 draws the pairs (0,13) (3,4) (10,5) for step 1 and (2,5) (6,1) (7,1)
    // (13,0) for step 2. Two reporting cells of this grid leave the ordinary cells
    // connected: every vicinity is 15, the cost 15 + 10 (u_a + u_b) / 16.
    TabuSession session("hand_pair");
    // The same network as in the single-move test, here with the default decimal point.
    session.network = zero_layout_network(update_weights);
    session.random_network = false;
    session.random.seed = 1;
    session.run(tabu_parameters(2, 4, pairs, set, 3, 5, 1));
    const RecordingDisplay& display = session.plain_display;

    const std::string zero(16, '0');
    // Pairs (0,13) and (3,4) both have update weights adding up to 280 and cost 15 + 175 = 190.
    // The sort keeps them in the order drawn, so (0,13) is the pair taken. Pair (10,5) adds up to
    // 296 and costs 200.
    Lines step_1{"-----------Generowanie: 1",
                 "-----------Tworzenie osobnika początkowego:",
                 "-----------Osobnik początkowy: " + zero,
                 "-----------Losowanie par do zmiany:",
                 "Para 1 pozycji do zmiany: 0,13",
                 "Para 2 pozycji do zmiany: 3,4",
                 "Para 3 pozycji do zmiany: 10,5",
                 "-----------Sąsiedztwo po zmianie par:",
                 "Sąsiad nr1: 1000000000000100",
                 "Sąsiad nr2: 0001100000000000",
                 "Sąsiad nr3: 0000010000100000",
                 "-----------Obliczanie kosztów dla sąsiedztwa:",
                 "Koszt sąsiada nr1: 190",
                 "Koszt sąsiada nr2: 190",
                 "Koszt sąsiada nr3: 200",
                 "-----------Sortowanie kosztów:",
                 "Koszt sąsiada nr1: 190",
                 "Koszt sąsiada nr2: 190",
                 "Koszt sąsiada nr3: 200",
                 "-----------Sortowanie par tworzących sąsiada:",
                 "Para osobnika nr1: 0,13",
                 "Para osobnika nr2: 3,4",
                 "Para osobnika nr3: 10,5",
                 "-----------Osobnik dla którego tworzone jest sąsiedztwo:",
                 "1000000000000100",
                 "-----------Zmodyfikowana tablica pamięci tabu:",
                 "0000000000000500"};
    // The pair memory is a 16 x 16 table, a row for the first position and a column for the
    // second. Row 0 above holds the 5 in column 13, and the other 15 rows are still zero.
    for (int row = 1; row < 16; ++row)
        step_1.push_back(zero);
    ASSERT_GE(display.trace_lines.size(), step_1.size());
    EXPECT_EQ(Lines(display.trace_lines.begin(), display.trace_lines.begin() + static_cast<long>(step_1.size())),
              step_1);

    // Step 2 draws four pairs (step 1 did not improve); (13,0) undoes (0,13) and
    // is not tabu, as only (0,13) is.
    const Lines step_2_start(display.trace_lines.begin() + static_cast<long>(step_1.size()),
                             display.trace_lines.begin() + static_cast<long>(step_1.size()) + 9);
    EXPECT_EQ(step_2_start, (Lines{"-----------Generowanie: 2", "-----------Tworzenie osobnika początkowego:",
                                   "-----------Osobnik początkowy: 1000000000000100",
                                   "-----------Losowanie par do zmiany:", "Para 1 pozycji do zmiany: 2,5",
                                   "Para 2 pozycji do zmiany: 6,1", "Para 3 pozycji do zmiany: 7,1",
                                   "Para 4 pozycji do zmiany: 13,0", "-----------Sąsiedztwo po zmianie par:"}));
    // The trace ends with the 16 memory rows, so the four lines before the last 15 are two
    // headings, the new layout and row 0. The counter of (0,13) has gone down from 5 to 4.
    const Lines tail(display.trace_lines.end() - 19, display.trace_lines.end() - 15);
    EXPECT_EQ(tail, (Lines{"-----------Osobnik dla którego tworzone jest sąsiedztwo:", zero,
                           "-----------Zmodyfikowana tablica pamięci tabu:", "0000000000000400"}));
    // Third from the end is row 13, with the full tenure of 5 in column 0. The two orders of a
    // pair have separate counters.
    EXPECT_EQ(display.trace_lines.end()[-3], "5000000000000000");  // (13,0) taken in step 2
    EXPECT_EQ(display.trace_lines.back(), zero);

    // Taking (13,0) flips both cells back, so step 2 costs 16 like the start layout.
    EXPECT_EQ(display.cost_lines, (Lines{"Początkowy:16", "Generowanie 1: 190", "Generowanie 2: 16"}));
    const std::string data = session.data_file_text();
    // The mean is 580 / 3, written with 15 significant digits.
    EXPECT_EQ(data.substr(0, data.find("\r\n") + 2), "1 190 200 193.333333333333\r\n");
    // Step 1 prices 3 neighbours and step 2 prices 4, which makes 15 evaluations with the start
    // layout.
    EXPECT_EQ(session.evaluation_count.load(), 1 + 2 * (3 + 4));
    const eksperyment& record = session.history.at(0);
    // The record keeps the size asked for, not the 4 that step 2 had grown to.
    EXPECT_EQ(record.initial_set_size, "3");
    EXPECT_EQ(record.neighbourhood_size, "zbior");
    EXPECT_EQ(record.neighbourhood_operator, "2 komórki");
    // Step 2 only equals the start cost, so the start layout remains the best.
    EXPECT_EQ(record.best_generation, "0");
    EXPECT_EQ(session.best_layout_file_text(), zero + "\r\nKoszt optymalnego ukladu: 16\r\n");
}

TEST(TabuRun, RecordFieldsAndTheOrderOfDisplayCalls)
{
    TabuSession session("record");
    session.random.seed = 1;
    // The two times lie on either side of midnight: 30 seconds before it and 35 after it make the
    // 00:01:05 expected below, where a plain subtraction would be negative.
    std::vector<std::string> times{"23:59:30", "00:00:35"};
    // Hands out one time per call and has none left for a third, so the run must read the clock
    // exactly twice. The list is captured by reference, which lets the test check afterwards that
    // both were taken.
    session.clock = [&times] {
        std::string time = times.front();
        times.erase(times.begin());
        return time;
    };
    session.run(tabu_parameters(3, 5, single, whole, 0, 4, 2));
    const RecordingDisplay& display = session.plain_display;

    ASSERT_EQ(session.history.size(), 1u);
    const eksperyment& record = session.history[0];
    EXPECT_EQ(record.method, RunMethod::tabu);
    EXPECT_EQ(record.iteration_count, "3");
    EXPECT_EQ(record.network_size, "5");
    EXPECT_EQ(record.neighbourhood_size, "calosc");
    // The parameters ask for a set of 0, but for a whole neighbourhood the record shows its real
    // size, the 25 cells of a 5 x 5 network.
    EXPECT_EQ(record.initial_set_size, "25");
    EXPECT_EQ(record.neighbourhood_operator, "1 komórka");
    EXPECT_EQ(record.tabu_interval, "4");
    // The run measures its own time, from before the start layout to after the
    // best-layout file, and counts its evaluations: 1, and 2 for each of 3 x 25 neighbours.
    EXPECT_EQ(record.elapsed_time, "00:01:05");
    EXPECT_EQ(session.elapsed_time, "00:01:05");
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(record.evaluations, "151");
    EXPECT_EQ(session.evaluation_count.load(), 151);
    for (const std::string* field : {&record.population_size, &record.mutation_probability,
                                     &record.crossover_probability, &record.unused_8, &record.selection_mode,
                                     &record.elite_size, &record.selection_method})
        EXPECT_EQ(*field, "");

    // The random preparation wrote the generated network file.
    EXPECT_TRUE(std::filesystem::exists(session.folder / "siec_wygenerowana.txt"));
    // The session starts with this flag true, and the run turns it off once the weights have been
    // generated.
    EXPECT_FALSE(session.generate_weights);

    // The title, the window size and the three clears come once, before the first step. Each step
    // then sets its label, repaints and shows its layout, and the chart button comes last.
    const Lines calls{"replace_chart_title", "size_view_window", "clear_chart", "clear_trace", "clear_costs",
                      "set_step_label", "repaint", "show_layout", "set_step_label", "repaint", "show_layout",
                      "set_step_label", "repaint", "show_layout", "enable_chart_button"};
    EXPECT_EQ(display.calls, calls);
    EXPECT_EQ(display.chart_titles, (Lines{"Wykres kosztów dla generowan"}));
    EXPECT_EQ(display.view_sizes, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(display.step_labels, (Lines{"1", "2", "3"}));
    EXPECT_EQ(display.progress_reports,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(display.chart_button_enabled);
    EXPECT_EQ(display.trace_lines.front(), "-----------Generowanie: 1");
    // One counter per cell without separators; with tenure 4 each is a single digit, so 25 cells
    // make 25 characters.
    EXPECT_EQ(display.trace_lines.back().size(), 25u);  // the memory line
}

// Checks every neighbour cost of a traced run against the literal cost of the
// layout the trace shows, and counts the neighbours.
std::int64_t check_traced_costs(const Lines& trace, Network network)
{
    // Holds the current step's neighbours in trace order, neighbour 1 at index 0. The network is a
    // copy, so the flags written into it below do not reach the caller's.
    std::vector<std::string> layouts;
    std::int64_t neighbours = 0;
    bool in_costs = false;
    for (const std::string& line : trace) {
        if (line.starts_with("-----------")) {
            // True only between this heading and the next one. The sorting section lists costs
            // under the same line prefix, and without the flag they would be checked a second
            // time.
            in_costs = line == "-----------Obliczanie kosztów dla sąsiedztwa:";
            // Neighbour numbers start again at 1 in each step, so layouts left from the step
            // before would be matched with the wrong costs.
            if (line.starts_with("-----------Generowanie"))
                layouts.clear();
            continue;
        }
        if (line.starts_with("Sąsiad nr")) {
            layouts.push_back(line.substr(line.find(": ") + 2));
            ++neighbours;
        } else if (in_costs && line.starts_with("Koszt sąsiada nr")) {
            // The prefix length is taken in bytes from the string itself, since ą is more than one
            // byte in UTF-8. stoul stops at the colon, so "nr13: ..." gives index 12.
            const std::size_t k = std::stoul(line.substr(std::string("Koszt sąsiada nr").size())) - 1;
            // at() throws when a cost names a neighbour whose layout the trace did not show.
            const std::string& layout = layouts.at(k);
            // Takes the digit as the flag's value, so a flag of 2 is priced as 2 and not turned
            // into 1.
            for (std::int32_t p = 0; p < network.cell_count(); ++p)
                network[p].reporting = layout[static_cast<std::size_t>(p)] - '0';
            // Compares texts written with a decimal point, so the traced run must use the point as
            // its separator too.
            EXPECT_EQ(line.substr(line.find(": ") + 2), format_number(reference_layout_cost(network))) << line;
        }
    }
    return neighbours;
}

// One shape of run, used by several tests. initial_set_size is 0 for a whole neighbourhood, where
// it is not used to draw moves.
struct RunCase {
    const char* name;
    tabu::NeighbourhoodKind neighbourhood_operator;
    tabu::NeighbourhoodSize neighbourhood_size;
    std::int32_t initial_set_size;
    std::int32_t tenure;
    std::int32_t network_size;
    std::int32_t iterations;
};

// The numbers are set size, tenure, network size and steps. The third row prices 16 * 15 / 2 = 120
// pairs in each of 8 steps. Some tests use the first row alone, so its place matters.
const RunCase run_cases[] = {
    {"single whole", single, whole, 0, 2, 5, 12},
    {"single set", single, set, 3, 10, 5, 40},
    {"pair whole", pairs, whole, 0, 10, 4, 8},
    {"pair set", pairs, set, 12, 2, 6, 30},
};

TEST(TabuRun, NeighbourCostsAndEvaluationCount)
{
    for (const RunCase& c : run_cases) {
        SCOPED_TRACE(c.name);
        // Names the session by the case's index, which works only because c is a reference into
        // run_cases and not a copy.
        TabuSession session(std::string("costs_") + std::to_string(&c - run_cases));
        session.random.seed = 1;
        session.run(tabu_parameters(c.iterations, c.network_size, c.neighbourhood_operator, c.neighbourhood_size,
                                    c.initial_set_size, c.tenure, 3));
        // 1 for the start layout and 2 per neighbour
        const std::int64_t neighbours = check_traced_costs(session.plain_display.trace_lines, session.network);
        // The neighbours are counted from the trace because a random set can grow during a run, as
        // in the pair test above, so iterations times set size need not be the number priced.
        EXPECT_EQ(session.evaluation_count.load(), 1 + 2 * neighbours);
        // Each step's minimum is the cost it moved to, in the cost pane, the chart and the record.
        const eksperyment& record = session.history.at(0);
        const Lines& costs = session.plain_display.cost_lines;
        ASSERT_EQ(costs.size(), static_cast<std::size_t>(c.iterations) + 1);
        for (std::int32_t s = 1; s <= c.iterations; ++s)
            EXPECT_EQ(costs[static_cast<std::size_t>(s)],
                      "Generowanie " + std::to_string(s) + ": " +
                          format_number(record.stats[static_cast<std::size_t>(s - 1)].minimum));
    }
}

TEST(TabuRun, BestLayoutIsTheCheapestStepAndItsFile)
{
    TabuSession session("best");
    // This seed gives a run in which a step beats the start layout, which the checks below need.
    session.random.seed = 5;
    session.run(tabu_parameters(20, 6, single, set, 4, 3, 1));
    const eksperyment& record = session.history.at(0);
    // With "0" the index best_step - 1 further down would wrap round, so the test ends here in
    // that case.
    ASSERT_NE(record.best_generation, "0");
    const std::size_t best_step = std::stoul(record.best_generation);
    double cheapest = record.stats[0].minimum;
    std::size_t first_cheapest = 1;
    // The strict comparison keeps the first of several equally cheap steps, the one the run must
    // report as well.
    for (std::size_t s = 1; s <= record.stats.size(); ++s)
        if (record.stats[s - 1].minimum < cheapest) {
            cheapest = record.stats[s - 1].minimum;
            first_cheapest = s;
        }
    EXPECT_EQ(best_step, first_cheapest);
    EXPECT_EQ(record.best_cost, format_number(cheapest));
    // Layouts are recorded once per step without the start layout, so step n is at index n - 1.
    EXPECT_EQ(layout_text(session.plain_display.layouts.at(best_step - 1)), record.best_layout);
    EXPECT_EQ(session.best_layout_file_text(),
              record.best_layout + "\r\nKoszt optymalnego ukladu: " + record.best_cost + "\r\n");
}

// Everything a run leaves behind, to compare runs.
struct RunResult {
    // run_with_threads fills these members by position, so their order must stay the same as in
    // its initialiser. Elapsed time is left out, since it may differ between equal runs.
    Lines trace, costs, calls;
    std::vector<RecordingDisplay::ChartPoint> points;
    std::vector<std::vector<std::int32_t>> layouts;
    std::string data, best;
    std::vector<std::string> record;
    std::vector<double> stats;
    std::int64_t evaluations;
    std::uint32_t seed_after;

    friend bool operator==(const RunResult&, const RunResult&) = default;
};

// Field by field, so that a difference shows which output it is in.
void expect_same_run(const RunResult& actual, const RunResult& expected)
{
    // EXPECT lets the remaining fields be compared after one differs, so a single failure does not
    // hide the others.
    EXPECT_EQ(actual.trace, expected.trace);
    EXPECT_EQ(actual.costs, expected.costs);
    EXPECT_EQ(actual.calls, expected.calls);
    EXPECT_EQ(actual.points, expected.points);
    EXPECT_EQ(actual.layouts, expected.layouts);
    EXPECT_EQ(actual.data, expected.data);
    EXPECT_EQ(actual.best, expected.best);
    EXPECT_EQ(actual.record, expected.record);
    // Compared without tolerance, so the averages must come out the same to the last bit on any
    // number of threads tried here.
    EXPECT_EQ(actual.stats, expected.stats);
    EXPECT_EQ(actual.evaluations, expected.evaluations);
    // An equal seed at the end shows that threads and tracing left the random source in the same
    // state.
    EXPECT_EQ(actual.seed_after, expected.seed_after);
}

// Runs one case from seed 1 and copies out everything to compare. The files must be read before
// the session ends, as its folder goes with it. No two of these sessions are alive at once, so a
// name can come back in the next case.
RunResult run_with_threads(const RunCase& c, unsigned threads, bool trace)
{
    TabuSession session(std::string("threads_") + std::to_string(threads));
    session.random.seed = 1;
    session.plain_display.trace_wanted = trace;
    session.run(tabu_parameters(c.iterations, c.network_size, c.neighbourhood_operator, c.neighbourhood_size,
                                c.initial_set_size, c.tenure, threads));
    const RecordingDisplay& display = session.plain_display;
    const eksperyment& record = session.history.at(0);
    // The empty braces stand for stats, which the loop below fills with three numbers per step.
    RunResult result{display.trace_lines, display.cost_lines, display.calls, display.chart_points,
                     display.layouts, session.data_file_text(), session.best_layout_file_text(),
                     {record.best_layout, record.best_cost, record.best_generation, record.initial_set_size},
                     {}, session.evaluation_count.load(), session.random.seed};
    for (const HistoryPoint& point : record.stats)
        result.stats.insert(result.stats.end(), {point.minimum, point.average, point.maximum});
    return result;
}

TEST(TabuRun, OneThreadAndManyThreadsGiveTheSameRun)
{
    for (const RunCase& c : run_cases) {
        SCOPED_TRACE(c.name);
        const RunResult one = run_with_threads(c, 1, true);
        // Makes sure that there is a trace, as two empty ones would compare equal and prove
        // nothing.
        EXPECT_FALSE(one.trace.empty());
        for (unsigned threads : {2u, 5u, 0u}) {
            SCOPED_TRACE(threads);
            expect_same_run(run_with_threads(c, threads, true), one);
        }
        // Without a trace the run is the same, only no trace line is built.
        RunResult untraced = run_with_threads(c, 4, false);
        EXPECT_TRUE(untraced.trace.empty());
        // The missing trace is the one difference allowed, so it is filled in before everything
        // else is compared.
        untraced.trace = one.trace;
        expect_same_run(untraced, one);
    }
}

// A display that stops wanting lines (its trace is full) gets none from the next
// step on; the run itself is the same.
TEST(TabuRun, TraceStopsAtTheStepAfterTheDisplayIsFull)
{
    // The full run shows where step 2 begins in the trace; the lines before that point are the
    // preparation of the limit below.
    const RunCase& c = run_cases[0];
    const RunResult full = run_with_threads(c, 1, true);
    const auto second = std::find(full.trace.begin(), full.trace.end(), "-----------Generowanie: 2");
    ASSERT_NE(second, full.trace.end());

    TabuSession session("trace_limit");
    session.random.seed = 1;
    // The number of lines before step 2, so the display is full exactly when step 1 has been
    // traced.
    session.plain_display.trace_limit = static_cast<std::size_t>(second - full.trace.begin());
    session.run(tabu_parameters(c.iterations, c.network_size, c.neighbourhood_operator, c.neighbourhood_size,
                                c.initial_set_size, c.tenure, 1));
    // RecordingDisplay does not refuse lines past its limit, so one sent in step 2 or later would
    // make this fail.
    EXPECT_EQ(session.plain_display.trace_lines, Lines(full.trace.begin(), second));
    EXPECT_EQ(session.plain_display.cost_lines, full.costs);
    EXPECT_EQ(session.random.seed, full.seed_after);
}

TEST(TabuRun, LoadedFlagsOtherThanZeroAndOneStayUntilFlipped)
{
    TabuSession session("odd_flags");
    session.network = zero_layout_network(update_weights);
    // One flag of 2 and one of 1, at positions 2 and 7, so the traced start layout must read
    // 0020000100000000.
    session.network[2].reporting = 2;
    session.network[7].reporting = 1;
    session.random_network = false;
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        // Empties the recorder in place, so the session's display pointer still points at it.
        session.plain_display = RecordingDisplay();
        session.run(tabu_parameters(1, 4, single, whole, 0, 2, threads));
        const Lines& trace = session.plain_display.trace_lines;
        EXPECT_EQ(trace[2], "0020000100000000");
        EXPECT_EQ(trace[4], "Sąsiad nr1: 1020000100000000");
        EXPECT_EQ(trace[6], "Sąsiad nr3: 0000000100000000");
        EXPECT_EQ(trace[8], "Sąsiad nr5: 0020100100000000");
        check_traced_costs(trace, session.network);
        // The run has changed the flags, so the odd layout is put back before the pair run starts
        // from it.
        session.network.set_layout(std::vector<std::int32_t>{0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});

        // Pairs with the odd flag in them: a pair that flips it leaves that cell ordinary.
        session.plain_display = RecordingDisplay();
        session.run(tabu_parameters(1, 4, pairs, whole, 0, 2, threads));
        const Lines& pair_trace = session.plain_display.trace_lines;
        // Neighbour 2 is the pair (0,2): position 0 goes from 0 to 1 and position 2 from 2 to 0.
        EXPECT_NE(std::find(pair_trace.begin(), pair_trace.end(), "Sąsiad nr2: 1000000100000000"), pair_trace.end());
        // The 16 cells make 16 * 15 / 2 = 120 pairs, all priced in the single step.
        EXPECT_EQ(check_traced_costs(pair_trace, session.network), 120);
        session.network.set_layout(std::vector<std::int32_t>{0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    }
}

// Raises the run's stop flag from inside a display call, so the stop always falls in the same step
// and needs no timing. It keeps a reference, so the flag must outlive the display.
class StopAtStep : public RecordingDisplay {
public:
    StopAtStep(std::atomic<bool>& stop, std::string step) : stop_(stop), step_(std::move(step)) {}
    void set_step_label(std::string_view text) override
    {
        // Recorded before the flag is raised, so the label of the abandoned step is in step_labels
        // as well.
        RecordingDisplay::set_step_label(text);
        if (text == step_)
            stop_ = true;
    }

private:
    std::atomic<bool>& stop_;
    std::string step_;
};

TEST(TabuRun, StoppedRunEndsCleanly)
{
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        // Raised while step 3 is under way: the step is abandoned, steps 1 and 2 stand.
        TabuSession session("stop_" + std::to_string(threads));
        // Declared after the session, whose flag it refers to, and handed over by pointer;
        // plain_display stays unused in this run.
        StopAtStep display(session.stop_requested, "3");
        session.display = &display;
        session.random.seed = 1;
        session.run(tabu_parameters(10, 5, single, whole, 0, 2, threads));

        EXPECT_EQ(display.trace_lines.back(), stopped_trace_line);
        const std::string data = session.data_file_text();
        // Only steps 1 and 2 have a line; the abandoned step 3 leaves none, not even a partial
        // one.
        EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 2);
        EXPECT_TRUE(data.starts_with("1 "));
        EXPECT_NE(data.find("\r\n2 "), std::string::npos);
        // The counter goes back to the last step completed, and the range file says so.
        EXPECT_EQ(display.step_labels, (Lines{"1", "2", "3", "2"}));
        EXPECT_EQ(read_text_file(session.folder / "range.dat"), "set xrange [1:2];load \"polecenie1.txt\"\r\n");
        EXPECT_EQ(display.calls.back(), "enable_chart_button");
        ASSERT_EQ(session.history.size(), 1u);
        const eksperyment& record = session.history[0];
        EXPECT_EQ(session.best_layout_file_text(),
                  record.best_layout + "\r\nKoszt optymalnego ukladu: " + record.best_cost + "\r\n");
        EXPECT_EQ(record.stats.size(), 2u);
        // The record keeps both numbers: the 10 steps asked for and the 2 completed.
        EXPECT_EQ(record.iteration_count, "10");
        EXPECT_EQ(record.completed_count, "2");
        // The start layout's cost and those of the two completed steps.
        EXPECT_EQ(display.cost_lines.size(), 3u);
    }

    // Raised before the run: no step, the start layout is the best.
    TabuSession session("stop_before");
    // Set before run and still in force during it, so starting a run does not clear the flag.
    session.stop_requested = true;
    session.network = zero_layout_network(update_weights);
    session.random_network = false;
    session.run(tabu_parameters(10, 4, pairs, set, 5, 2, 2));
    EXPECT_EQ(session.plain_display.trace_lines, (Lines{std::string(stopped_trace_line)}));
    EXPECT_EQ(session.data_file_text(), "");
    // A run without steps still writes its best-layout file: with no reporting cell and call
    // weights of 1, the start layout costs 16.
    EXPECT_EQ(session.best_layout_file_text(), "0000000000000000\r\nKoszt optymalnego ukladu: 16\r\n");
    EXPECT_EQ(session.history.at(0).best_generation, "0");
    EXPECT_TRUE(session.history.at(0).stats.empty());
    EXPECT_EQ(session.history.at(0).completed_count, "0");
    EXPECT_EQ(session.plain_display.step_labels, (Lines{"0"}));
    // Only the start layout was priced.
    EXPECT_EQ(session.evaluation_count.load(), 1);
}

TEST(NeighbourhoodTooLarge, RefusesTablesAboveOneGibibyteAndSetsThatCannotBeDrawn)
{
    // An empty refusal means that the parameters are accepted.
    struct Case {
        const char* name;
        std::int32_t network_size;
        tabu::NeighbourhoodKind neighbourhood_operator;
        tabu::NeighbourhoodSize neighbourhood_size;
        std::int32_t initial_set_size;
        std::optional<NeighbourhoodRefusal> refusal;
    };
    // When the set size is the reason, the refusal carries 0 for both the neighbours and the
    // bytes.
    const NeighbourhoodRefusal set_refused{true, 0, 0};
    // A 4 x 4 network has 16 single moves and 120 pairs, so sets of 16 and 120 pass while 17 and
    // 121 do not. Pairs at size 70 stay below the limit of 1073741824 bytes: 12002550 pairs and
    // 4900 x 4900 counters take 768182800.
    const Case cases[] = {
        // 49995000 pairs of 56 bytes and 10^8 counters of 4 bytes: 3199720000 bytes
        {"pairs, whole, 100", 100, pairs, whole, 0, NeighbourhoodRefusal{false, 49995000, 3199720000u}},
        {"pairs, whole, 10", 10, pairs, whole, 0, std::nullopt},
        {"pairs, whole, 70", 70, pairs, whole, 0, std::nullopt},
        {"pairs, set, 100", 100, pairs, set, 12, std::nullopt},
        {"singles, whole, 100", 100, single, whole, 0, std::nullopt},
        {"set of the whole neighbourhood", 4, single, set, 16, std::nullopt},
        {"set above the cells", 4, single, set, 17, set_refused},
        {"pair set of every pair", 4, pairs, set, 120, std::nullopt},
        {"pair set above the pairs", 4, pairs, set, 121, set_refused},
        {"empty set", 4, single, set, 0, set_refused},
        {"negative set", 4, pairs, set, -1, set_refused},
        {"whole neighbourhood ignores the set text", 4, single, whole, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NeighbourhoodRefusal> refusal = neighbourhood_refusal(tabu_parameters(
            500, c.network_size, c.neighbourhood_operator, c.neighbourhood_size, c.initial_set_size, 5, 0));
        // Must be an ASSERT, because the block below reads c.refusal whenever the call returned a
        // refusal.
        ASSERT_EQ(refusal.has_value(), c.refusal.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->initial_set_out_of_range, c.refusal->initial_set_out_of_range);
            EXPECT_EQ(refusal->neighbours, c.refusal->neighbours);
            EXPECT_EQ(refusal->bytes, c.refusal->bytes);
        }
    }
    // The same figure as in the first row, asked for directly. It is above 2147483647, so the byte
    // count needs more than a signed 32-bit integer.
    EXPECT_EQ(neighbourhood_table_bytes(tabu_parameters(500, 100, pairs, whole, 0, 5, 0)), 3199720000u);
}

} // namespace
} // namespace rcplan::testing
