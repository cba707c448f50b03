/*
 * Runs the genetic algorithm in a fixture and checks what it leaves behind: trace, cost lines,
 * data file, best layout, history record, evaluation count and random state. One group of tests
 * compares it with a plain step-by-step run or with results worked out by hand; another compares
 * it with itself under other trace settings and thread counts. A test sets up the network, calls
 * prepare (or sizes the tables itself), then runs, because the run needs tables of the right size
 * and a known seed. The comparisons hold only because seed and clock are fixed.
 */
#include "ga/genetic_algorithm.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/network_file.h"
#include "core/number_text.h"
#include "ga_fixture.h"
#include "literal_ga.h"

namespace rcplan::ga {
namespace {

using testing::GaFixture;
using testing::run_literal_ga;
using testing::weighted_network;

// Shared starting values for the tests. Both elite settings are filled in: standard mode goes by
// elite_percent and elite mode by elite_size, so a test changes the one its mode reads.
GaParameters parameters_of(std::int32_t n, std::int32_t population, std::int32_t iterations, SelectionMode mode,
                           SelectionMethod method)
{
    GaParameters p;
    p.iteration_count = iterations;
    p.network_size = n;
    p.population_size = population;
    p.selection_mode = mode;
    p.selection_method = method;
    p.elite_size = 3;
    p.elite_percent = 10;
    p.crossover_probability = 0.8;
    p.mutation_probability = 0.05;
    return p;
}

// The lines the run wrote to its data file in `folder`. The caller closes the file before asking
// for them.
std::vector<std::string> data_lines(const std::filesystem::path& folder)
{
    std::vector<std::string> lines = text_lines(read_text_file(folder / "eksperyment.dat"));
    return lines;
}

// One row of the comparison with the step-by-step run. The last four fields replace the values
// parameters_of gives; the elite field that the row's mode does not use is 0.
struct RunCase {
    const char* name;
    SelectionMode mode;
    SelectionMethod method;
    std::int32_t network_size;
    std::int32_t population;
    std::int32_t iterations;
    bool loaded;  // a loaded network with flags other than 0 and 1
    double crossover;
    double mutation;
    std::int32_t elite_percent;
    std::int32_t elite_size;
};

// The optimised run against the step-by-step one: trace, cost lines, data file,
// best of the run, evaluation count, random state and the network left behind.
TEST(GeneticAlgorithm, MatchesTheStepByStepRun)
{
    // Besides each mode with each selection method, the rows cover the limits: an elite of 1 and
    // of all 10, a population of 5 that does not divide into pairs, and 100 percent protected
    // while crossover and mutation are both certain.
    const RunCase cases[] = {
        {"standard roulette", SelectionMode::standard, SelectionMethod::roulette, 5, 10, 6, false, 0.8, 0.05, 5, 0},
        {"standard ranking", SelectionMode::standard, SelectionMethod::ranking, 4, 20, 5, false, 0.7, 0.1, 10, 0},
        {"standard tournament", SelectionMode::standard, SelectionMethod::tournament, 6, 10, 5, false, 1, 0.02, 3,
         0},
        {"elite roulette", SelectionMode::elite, SelectionMethod::roulette, 4, 10, 8, false, 0.9, 0.05, 0, 3},
        {"elite ranking", SelectionMode::elite, SelectionMethod::ranking, 5, 20, 6, false, 0.6, 0.08, 0, 5},
        {"elite tournament", SelectionMode::elite, SelectionMethod::tournament, 4, 10, 8, false, 0.9, 0.1, 0, 4},
        {"elite of one", SelectionMode::elite, SelectionMethod::roulette, 4, 10, 3, false, 0.9, 0.1, 0, 1},
        {"elite of all", SelectionMode::elite, SelectionMethod::tournament, 4, 10, 3, false, 0.9, 0.1, 0, 10},
        {"odd population", SelectionMode::standard, SelectionMethod::roulette, 4, 5, 4, false, 1, 0.2, 0, 0},
        {"everything protected", SelectionMode::standard, SelectionMethod::ranking, 4, 10, 3, false, 1, 1, 100, 0},
        {"loaded flags", SelectionMode::standard, SelectionMethod::tournament, 4, 10, 4, true, 0.8, 0.05, 5, 0},
        {"loaded flags elite", SelectionMode::elite, SelectionMethod::roulette, 4, 10, 4, true, 0.8, 0.05, 0, 3},
    };
    // A drawn network over one that had weights of its own: the run draws new
    // weights after its pricer was made, and prices with them.
    const auto check = [](const RunCase& c, bool weighted_before) {
        // Names the case in a failure, which otherwise would show only a line that all the cases
        // share.
        SCOPED_TRACE(std::string(c.name) + (weighted_before ? ", weighted before" : ""));
        GaParameters p = parameters_of(c.network_size, c.population, c.iterations, c.mode, c.method);
        p.crossover_probability = c.crossover;
        p.mutation_probability = c.mutation;
        p.elite_percent = c.elite_percent;
        p.elite_size = c.elite_size;

        std::vector<std::int32_t> flags;
        // The tests are tried in order, so an earlier one wins: cell 0 gets 1, cell 3 gets 2, cell
        // 4 gets -3, cell 1 gets 0, and cell 10 gets 1 although 10 % 7 is 3 as well.
        for (std::int32_t i = 0; i < p.cell_count(); ++i)
            flags.push_back(i % 5 == 0 ? 1 : i % 7 == 3 ? 2 : i % 11 == 4 ? -3 : 0);
        // Kept const and copied into the fixture, since the run changes its network and the
        // step-by-step run must begin from the same cells.
        const Network start =
            c.loaded || weighted_before ? weighted_network(c.network_size, flags) : Network(c.network_size);

        // A new fixture per case gives it its own folder, history, tables and evaluation count, so
        // nothing carries over from the case before.
        GaFixture f;
        f.network = start;
        f.random.seed = 1;
        f.context.random_network = !c.loaded;
        f.tables.resize(p.cell_count(), p.iteration_count);
        f.data_file.open(f.folder.path());
        ASSERT_TRUE(run_genetic_algorithm(f.context, p, f.tables));
        f.data_file.close();

        // Same parameters, starting network and seed 1. Its network file gets another name because
        // both runs share the folder, and the two files are compared below.
        const auto expected = run_literal_ga(p, start, !c.loaded, 1, f.folder.path() / "literal.txt");
        // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only
        // this lambda, so the remaining cases still run.
        ASSERT_EQ(f.display.trace_lines.size(), expected.trace.size());
        for (std::size_t i = 0; i < expected.trace.size(); ++i)
            ASSERT_EQ(f.display.trace_lines[i], expected.trace[i]) << "trace line " << i;
        EXPECT_EQ(f.display.cost_lines, expected.cost_lines);
        EXPECT_EQ(data_lines(f.folder.path()), expected.data_lines);
        EXPECT_EQ(f.tables.run_best_layout, expected.best_layout);
        EXPECT_EQ(f.tables.run_best_cost, expected.best_cost);
        EXPECT_EQ(f.tables.run_best_generation, expected.best_generation);
        EXPECT_EQ(f.evaluation_count.load(), expected.evaluations);
        // The starting population is priced once and then one population per generation: 10 x (6 +
        // 1) = 70 in the first case.
        EXPECT_EQ(f.evaluation_count.load(), std::int64_t{c.population} * (c.iterations + 1));
        // A draw too many or too few shows here even if the layouts happen to agree.
        EXPECT_EQ(f.random.seed, expected.seed_after);
        EXPECT_EQ(f.network.layout(), expected.network_flags_after);
        // Only a drawn network is written to a file; a loaded one has nothing to compare.
        if (!c.loaded) {
            EXPECT_EQ(read_text_file(f.folder.path() / generated_network_file_name),
                      read_text_file(f.folder.path() / "literal.txt"));
        }
    };
    for (const RunCase& c : cases)
        check(c, false);
    // Only drawn cases make sense here, one of each mode: a loaded case already starts from the
    // weighted network, so the flag would change nothing for it.
    check(cases[0], true);
    check(cases[4], true);
}

// A run small enough to follow by hand. Seed 1 gives the real draws 0.0314,
// 0.8610, 0.2026, then below(16) = 4, then for the sixteen genes of row 0
// 0.672 0.319 0.162 0.372 0.426 0.082 0.475 0.071 0.841 0.060 0.293 0.917 0.368
// 0.775 0.328 0.698: genes 5, 7 and 9 fall below 0.1.
TEST(GeneticAlgorithm, HandWorkedRun)
{
    // Two chromosomes, one generation: the least that still goes through selection, crossover and
    // mutation.
    GaParameters p = parameters_of(4, 2, 1, SelectionMode::standard, SelectionMethod::roulette);
    p.elite_percent = 0;
    p.crossover_probability = 0.5;
    p.mutation_probability = 0.1;
    GaFixture f;
    f.network = Network(4);
    // Sixteen weights of 1 add up to the 16 that divides the cost below.
    for (Cell& cell : f.network.cells())
        cell.call_weight = 1;
    f.network[0].reporting = 1;
    f.network[0].update_weight = 5;  // cost (16 x 16 + 10 x 5) / 16 = 19.125
    // Keeps the cells set by hand; with a random network the run would draw weights of its own and
    // the cost worked out here would not hold.
    f.context.random_network = false;
    // Starts the generator at 1, on which the listed draws depend. Resizing to the same size keeps
    // the cells.
    f.prepare(p);
    f.data_file.open(f.folder.path());
    ASSERT_TRUE(run_genetic_algorithm(f.context, p, f.tables));
    f.data_file.close();

    const std::string loaded = "1000000000000000";
    // Priced chromosomes are traced with their cost. After selection and after mutation only the
    // layout is shown, as nothing has been priced at that point.
    const std::string priced = loaded + "       Total Cost=19.125";
    // Both parents are the same layout, so the crossover at 4 changes nothing to be seen. Mutation
    // alone alters row 0: counting genes from 0, it flips 5, 7 and 9, turning 1000000000000000
    // into 1000010101000000.
    const std::vector<std::string> trace = {
        "-----------Genererowanie populacji poczatkowej",
        "Chromosom 1:", priced, "Chromosom 2:", priced,
        "--------------------------------------------Populacja nr: 1---------------------------------------",
        "Chromosom 1:", priced, "Chromosom 2:", priced,
        "-----------Sortowanie populacji:",
        "Chromosom 1:", priced, "Chromosom 2:", priced,
        "-----------Kolo ruletki:",
        "Przedzial ruletki dla chromosomu nr1: 1",
        "Przedzial ruletki dla chromosomu nr2: 1",
        "-----------Populacja po selekcji:",
        "Chromosom 1:", loaded, "Chromosom 2:", loaded,
        "-----------Krzyżowanie:",
        "Punkt krzyżowania dla chromosomów 1,2 :4",
        "-----------Populacja po selekcji,krzyzowaniu i mutacji",
        "Chromosom 1:", "1000010101000000", "Chromosom 2:", loaded,
    };
    EXPECT_EQ(f.display.trace_lines, trace);
    EXPECT_EQ(f.display.cost_lines, std::vector<std::string>{"Populacja nr:1:19.125"});
    // Generation number, then three costs. They are equal because both chromosomes have the same
    // layout and so the same cost.
    EXPECT_EQ(read_text_file(f.folder.path() / "eksperyment.dat"), "1 19.125 19.125 19.125\r\n");
    EXPECT_EQ(read_text_file(f.folder.path() / "optimum"),
              loaded + "\r\nKoszt optymalnego ukladu: 19.125\r\n");
    // Three real draws, one for the crossover point and sixteen for the genes of row 0 make
    // twenty; row 1 takes no gene draws.
    EXPECT_EQ(f.random.seed, 2996491197u);  // twenty draws from 1
    // 2 x (1 + 1): the starting population and generation 1. The mutated row that ends the trace
    // is not priced, since no second generation follows.
    EXPECT_EQ(f.evaluation_count.load(), 4);
    EXPECT_EQ(f.history.back().best_generation, "1");
    EXPECT_EQ(f.history.back().best_cost, "19.125");
    // The network holds the last layout priced: row 2 of generation 1.
    std::vector<std::int32_t> last(16, 0);
    last[0] = 1;
    EXPECT_EQ(f.network.layout(), last);
}

// With a fixed seed a run is repeated exactly, trace included.
TEST(GeneticAlgorithm, SameSeedSameRun)
{
    const GaParameters p = parameters_of(6, 20, 10, SelectionMode::standard, SelectionMethod::roulette);
    // The fixture lives only inside the call, so the results are copied out through the
    // parameters. Each run thus begins with an empty history and seed 1 set by prepare.
    auto run = [&](RecordingDisplay& out, std::string& best, std::uint32_t& seed) {
        GaFixture f;
        f.prepare(p);
        run_genetic_algorithm(f.context, p, f.tables);
        out.trace_lines = f.display.trace_lines;
        out.cost_lines = f.display.cost_lines;
        out.chart_points = f.display.chart_points;
        best = f.history.back().best_layout;
        seed = f.random.seed;
    };
    RecordingDisplay first, second;
    std::string best_first, best_second;
    std::uint32_t seed_first = 0, seed_second = 0;
    run(first, best_first, seed_first);
    run(second, best_second, seed_second);
    // Compares every list the display recorded, then the best layout, then the generator's state,
    // which would differ if one run had drawn more often.
    EXPECT_EQ(first.trace_lines, second.trace_lines);
    EXPECT_EQ(first.cost_lines, second.cost_lines);
    EXPECT_EQ(first.chart_points, second.chart_points);
    EXPECT_EQ(best_first, best_second);
    EXPECT_EQ(seed_first, seed_second);
}

// Without a trace the run draws and prices exactly the same.
TEST(GeneticAlgorithm, NoTraceSameRun)
{
    const GaParameters p = parameters_of(5, 10, 6, SelectionMode::elite, SelectionMethod::roulette);
    GaFixture traced;
    traced.prepare(p);
    run_genetic_algorithm(traced.context, p, traced.tables);
    GaFixture silent;
    // Set before the run starts, so that not even the starting population is traced.
    silent.display.trace_wanted = false;
    silent.prepare(p);
    run_genetic_algorithm(silent.context, p, silent.tables);
    EXPECT_TRUE(silent.display.trace_lines.empty());
    EXPECT_EQ(silent.display.cost_lines, traced.display.cost_lines);
    // Equal states mean that producing the trace takes no random draws of its own, so switching it
    // off cannot alter the result.
    EXPECT_EQ(silent.random.seed, traced.random.seed);
    EXPECT_EQ(silent.history.back().best_layout, traced.history.back().best_layout);
}

// A display that stops wanting lines (its trace is full) gets none from the next
// generation on; the run itself is the same.
TEST(GeneticAlgorithm, TraceStopsAtTheGenerationAfterTheDisplayIsFull)
{
    const GaParameters p = parameters_of(4, 10, 4, SelectionMode::standard, SelectionMethod::roulette);
    GaFixture traced;
    traced.prepare(p);
    run_genetic_algorithm(traced.context, p, traced.tables);
    const std::vector<std::string>& all = traced.display.trace_lines;
    // The heading of generation 2 marks the end of generation 1; its index equals the number of
    // lines that come before it.
    const auto second = std::find(all.begin(), all.end(),
                                  "--------------------------------------------Populacja nr: 2"
                                  "---------------------------------------");
    // Without the heading the slice below would be the whole trace and the limit would never be
    // reached, so the test would prove nothing.
    ASSERT_NE(second, all.end());
    const std::size_t first_generation_end = static_cast<std::size_t>(second - all.begin());

    GaFixture limited;
    // The display is full exactly at the last line of generation 1, so the first line it could
    // refuse is the heading of generation 2.
    limited.display.trace_limit = first_generation_end;
    limited.prepare(p);
    run_genetic_algorithm(limited.context, p, limited.tables);
    // The range stops before the heading, so a single line of generation 2 would make this fail.
    EXPECT_EQ(limited.display.trace_lines, std::vector<std::string>(all.begin(), second));
    EXPECT_EQ(limited.display.cost_lines, traced.display.cost_lines);
    EXPECT_EQ(limited.random.seed, traced.random.seed);
}

// Checks each text of the history record for standard mode, where the elite is given as a
// percentage of the population and the mode reads "Z elitą".
TEST(GeneticAlgorithm, RecordOfStandardMode)
{
    GaParameters p = parameters_of(4, 10, 3, SelectionMode::standard, SelectionMethod::ranking);
    p.elite_percent = 5;
    p.crossover_probability = 0.8;
    p.mutation_probability = 0.01;
    GaFixture f;
    f.prepare(p);
    int clock_calls = 0;
    // The first call gives the start time and later ones the end. The five seconds cross a full
    // hour, so subtracting the seconds alone (3 - 58) would give a wrong result.
    f.context.clock = [&] { return std::string(clock_calls++ == 0 ? "09:59:58" : "10:00:03"); };
    run_genetic_algorithm(f.context, p, f.tables);

    ASSERT_EQ(f.history.size(), 1u);
    const eksperyment& r = f.history[0];
    EXPECT_EQ(r.method, RunMethod::ga);
    EXPECT_EQ(r.population_size, "10");
    EXPECT_EQ(r.iteration_count, "3");
    EXPECT_EQ(r.network_size, "4");
    EXPECT_EQ(r.mutation_probability, "0.01");
    EXPECT_EQ(r.crossover_probability, "0.8");
    EXPECT_EQ(r.selection_mode, "Z elitą");
    EXPECT_EQ(r.elite_size, "5% populacji");
    EXPECT_EQ(r.selection_method, "rankingowa");
    EXPECT_EQ(r.best_layout, f.tables.run_best_layout);
    EXPECT_EQ(r.best_cost, format_number(f.tables.run_best_cost));
    // The table counts generations from 0 while the record's text counts from 1, so index 0 is
    // shown as "1".
    EXPECT_EQ(r.best_generation, std::to_string(f.tables.run_best_generation + 1));
    EXPECT_EQ(r.elapsed_time, "00:00:05");
    EXPECT_EQ(f.elapsed_time, "00:00:05");
    // 10 chromosomes x (3 generations + the starting population) = 40.
    EXPECT_EQ(r.evaluations, "40");
    // Fields that a genetic run has no value for stay empty.
    for (const std::string* field : {&r.unused_8, &r.unused_9, &r.unused_10, &r.unused_11, &r.unused_13,
                                     &r.neighbourhood_size, &r.initial_set_size, &r.neighbourhood_operator,
                                     &r.tabu_interval})
        EXPECT_EQ(*field, "");
    ASSERT_EQ(r.stats.size(), 3u);
    // Unlike best_generation, the statistics keep the generation number counted from 0.
    for (std::int32_t g = 0; g < 3; ++g) {
        const auto& s = f.tables.generation_stats[static_cast<std::size_t>(g)];
        EXPECT_EQ(r.stats[static_cast<std::size_t>(g)].generation, g);
        EXPECT_EQ(r.stats[static_cast<std::size_t>(g)].minimum, s.minimum);
        EXPECT_EQ(r.stats[static_cast<std::size_t>(g)].average, s.average);
        EXPECT_EQ(r.stats[static_cast<std::size_t>(g)].maximum, s.maximum);
    }
    const std::string optimum = read_text_file(f.folder.path() / "optimum");
    EXPECT_EQ(optimum, r.best_layout + "\r\nKoszt optymalnego ukladu: " + r.best_cost + "\r\n");
}

// The counterpart for elite mode: the elite is a number of chromosomes, and the record's numbers
// follow the separator of the context.
TEST(GeneticAlgorithm, RecordOfEliteModeWithDecimalComma)
{
    GaParameters p = parameters_of(4, 10, 2, SelectionMode::elite, SelectionMethod::tournament);
    p.elite_size = 7;
    p.crossover_probability = 0.75;
    p.mutation_probability = 0.125;
    GaFixture f;
    // Set before the run, which formats its texts as it goes.
    f.context.decimal_separator = ',';
    f.prepare(p);
    run_genetic_algorithm(f.context, p, f.tables);
    const eksperyment& r = f.history.back();
    EXPECT_EQ(r.selection_mode, "Selekcja z elity");
    EXPECT_EQ(r.elite_size, "7 chromosomów");
    EXPECT_EQ(r.selection_method, "turniejowa");
    EXPECT_EQ(r.mutation_probability, "0,125");
    EXPECT_EQ(r.crossover_probability, "0,75");
    EXPECT_EQ(r.best_cost, format_number(f.tables.run_best_cost, ','));
    // 10 chromosomes less an elite of 7.
    EXPECT_EQ(f.tables.non_elite_count, 3);
    // The list grows over the whole run instead of starting afresh: 3 excluded x 2 generations =
    // 6.
    EXPECT_EQ(f.tables.excluded_costs.values.size(), 6u);  // three per generation
    // The cost pane and the best-layout file use the comma, the data file a point.
    EXPECT_EQ(f.display.cost_lines.front().find('.'), std::string::npos);
}

// What the windows are told per generation, in order, and at the end.
TEST(GeneticAlgorithm, DisplayPerGeneration)
{
    const GaParameters p = parameters_of(4, 10, 2, SelectionMode::standard, SelectionMethod::roulette);
    GaFixture f;
    f.prepare(p);
    run_genetic_algorithm(f.context, p, f.tables);
    // Four calls for each of the two generations, then two once the run is over. Trace lines, cost
    // lines and chart points are recorded in lists of their own and do not appear here.
    const std::vector<std::string> calls = {
        "set_view_caption", "set_step_label", "repaint", "show_layout",
        "set_view_caption", "set_step_label", "repaint", "show_layout",
        "set_step_label",   "enable_chart_button"};
    EXPECT_EQ(f.display.calls, calls);
    EXPECT_EQ(f.display.view_captions, (std::vector<std::string>{"Network4x4 Krok algorytmu: 1",
                                                                 "Network4x4 Krok algorytmu: 2"}));
    // The label shows the generations finished so far, so it is one behind the caption during a
    // generation and reaches 2 only with the closing call.
    EXPECT_EQ(f.display.step_labels, (std::vector<std::string>{"0", "1", "2"}));
    // Three series x 2 generations, in the order minimum, maximum, average. Index 3 is therefore
    // the first point of generation 2, and x counts from 1.
    ASSERT_EQ(f.display.chart_points.size(), 6u);
    const auto& s = f.tables.generation_stats;
    EXPECT_EQ(f.display.chart_points[0], (RecordingDisplay::ChartPoint{ChartSeries::min, 1, s[0].minimum}));
    EXPECT_EQ(f.display.chart_points[1], (RecordingDisplay::ChartPoint{ChartSeries::max, 1, s[0].maximum}));
    EXPECT_EQ(f.display.chart_points[2], (RecordingDisplay::ChartPoint{ChartSeries::average, 1, s[0].average}));
    EXPECT_EQ(f.display.chart_points[3].x, 2);
    EXPECT_EQ(f.display.cost_lines[0], "Populacja nr:1:" + format_number(s[0].minimum));
    EXPECT_EQ(f.display.trace_lines.front(), "-----------Genererowanie populacji poczatkowej");
    // One heading and two lines for each of the 10 chromosomes fill indexes 0 to 20, so the next
    // heading is at 21.
    EXPECT_EQ(f.display.trace_lines[21],
              "--------------------------------------------Populacja nr: 1---------------------------------------");
    EXPECT_EQ(f.display.progress_reports, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {2, 2}}));
}

// A stop between generations ends the run as a finished one: trace line, record
// of the generations done and their count, range file and step counter on them,
// best layout written.
TEST(GeneticAlgorithm, StopBetweenGenerations)
{
    const GaParameters p = parameters_of(4, 10, 50, SelectionMode::standard, SelectionMethod::roulette);
    GaFixture f;
    f.prepare(p);

    // Asks for the stop from within the progress report, which makes the moment exact: generation
    // 2 is complete and 48 are still to come.
    struct StopAfterTwo : RecordingDisplay {
        std::atomic<bool>* stop = nullptr;
        void progress(std::int32_t done, std::int32_t total) override
        {
            RecordingDisplay::progress(done, total);
            if (done == 2)
                *stop = true;
        }
    } display;
    display.stop = &f.stop_requested;
    RunContext context = f.context;
    // The fixture's context is tied to the fixture's own display, so a second context is built
    // around the same objects with the stopping display in its place. The clock is not among the
    // constructor's arguments and is copied afterwards.
    RunContext stopping{f.network,         f.random,    f.evaluation_count, f.cost,
                        f.generate_weights, true, f.data_file, f.history,
                        display,            f.stop_requested, '.',        f.folder.path(),
                        f.elapsed_time};
    stopping.clock = context.clock;
    // A stopped run returns false but still leaves a full record, as the checks below show.
    EXPECT_FALSE(run_genetic_algorithm(stopping, p, f.tables));
    EXPECT_EQ(display.trace_lines.back(), stopped_trace_line);
    EXPECT_EQ(display.cost_lines.size(), 2u);
    EXPECT_EQ(display.step_labels.back(), "2");
    EXPECT_EQ(f.history.back().stats.size(), 2u);
    // The record keeps the 50 generations asked for beside the 2 completed.
    EXPECT_EQ(f.history.back().iteration_count, "50");
    EXPECT_EQ(f.history.back().completed_count, "2");
    // 10 x (2 + 1) = 30: only completed generations count, plus the starting population.
    EXPECT_EQ(f.history.back().evaluations, "30");
    EXPECT_EQ(read_text_file(f.folder.path() / "range.dat"), "set xrange [1:2];load \"polecenie1.txt\"\r\n");
    EXPECT_TRUE(std::filesystem::exists(f.folder.path() / "optimum"));
}

// Everything a run leaves and shows, for comparing runs.
struct RunOutput {
    std::vector<std::string> trace;
    std::vector<std::string> costs;
    std::vector<RecordingDisplay::ChartPoint> chart;
    std::vector<std::vector<std::int32_t>> layouts_shown;
    std::vector<std::string> record;  // every text field, then every statistic as text
    std::string data_file;
    std::string optimum;
    std::string generated_network;
    std::int64_t evaluations = 0;
    std::uint32_t seed_after = 0;
    std::vector<std::int32_t> network_after;
    bool finished = false;

    // Compares member by member, so a field added to the struct takes part in the comparison
    // without further work.
    friend bool operator==(const RunOutput&, const RunOutput&) = default;
    // Used by GoogleTest when a comparison fails. The long lists are given as counts to keep the
    // message readable.
    friend void PrintTo(const RunOutput& run, std::ostream* out)
    {
        *out << "{" << run.trace.size() << " trace lines, " << run.costs.size() << " cost lines, " << run.chart.size()
             << " chart points, " << run.layouts_shown.size() << " layouts shown, data file " << ::testing::PrintToString(run.data_file)
             << ", optimum " << ::testing::PrintToString(run.optimum) << ", generated network of "
             << run.generated_network.size() << " bytes, " << run.evaluations << " evaluations, seed after "
             << run.seed_after << ", network after " << ::testing::PrintToString(run.network_after)
             << (run.finished ? ", finished}" : ", stopped}");
    }
};

// Flattens a record into texts, so that a difference is printed as the text concerned. The elapsed
// time is one of them, so runs compared this way need the same clock.
std::vector<std::string> record_fields(const eksperyment& r)
{
    std::vector<std::string> fields = {
        std::string(record_method_text(r)), r.population_size,  r.iteration_count,   r.network_size,    r.mutation_probability,
        r.crossover_probability, r.selection_mode, r.elite_size,   r.selection_method, r.best_layout,
        r.best_cost,      r.best_generation,  r.elapsed_time,      r.evaluations,     r.completed_count};
    // One text per completed generation, so a run stopped earlier gives a shorter list.
    for (const HistoryPoint& point : r.stats)
        fields.push_back(std::to_string(point.generation) + " " + format_number(point.minimum) + " " +
                         format_number(point.average) + " " + format_number(point.maximum));
    return fields;
}

// One row of the thread comparison; the probabilities and the 6 generations are the same for all
// rows and set in run_on_threads.
struct ThreadCase {
    const char* name;
    SelectionMode mode;
    SelectionMethod method;
    std::int32_t population;
    std::int32_t elite_percent;  // standard mode
    std::int32_t elite_size;     // elite mode
    bool loaded;                 // a loaded network with flags other than 0 and 1
    std::int32_t stop_after;     // generations before a stop is asked for; 0: none
};

// A stop asked for as a generation ends, while the next one is being priced ahead.
struct StopAfter : RecordingDisplay {
    std::atomic<bool>* stop = nullptr;
    // With 0 no stop is ever asked for, because progress counts the generations done from 1.
    std::int32_t generations = 0;
    void progress(std::int32_t done, std::int32_t total) override
    {
        RecordingDisplay::progress(done, total);
        if (done == generations)
            *stop = true;
    }
};

// Does one complete run with the given thread count in a fixture of its own and gathers everything
// it left. The thread count is the only thing that differs between calls for the same case, so any
// difference in the output comes from it.
RunOutput run_on_threads(const ThreadCase& c, unsigned threads)
{
    // Large enough that every generation is shared out among many threads.
    constexpr std::int32_t n = 32;
    GaParameters p = parameters_of(n, c.population, 6, c.mode, c.method);
    p.elite_percent = c.elite_percent;
    p.elite_size = c.elite_size;
    p.mutation_probability = 0.02;
    p.threads = threads;

    GaFixture f;
    if (c.loaded) {
        std::vector<std::int32_t> flags;
        for (std::int32_t i = 0; i < n * n; ++i)
            flags.push_back(i % 5 == 0 ? 1 : i % 7 == 3 ? 2 : i % 11 == 4 ? -3 : 0);
        f.network = weighted_network(n, flags);
    }
    f.context.random_network = !c.loaded;
    // Comes after the network is assigned: resizing keeps the loaded cells, and brings the network
    // to 32 x 32 when none was loaded.
    f.prepare(p);
    StopAfter display;
    display.stop = &f.stop_requested;
    display.generations = c.stop_after;
    RunContext context{f.network,        f.random,           f.evaluation_count, f.cost,
                       f.generate_weights, !c.loaded,        f.data_file,        f.history,
                       display,          f.stop_requested,   '.',                f.folder.path(),
                       f.elapsed_time};
    // The fixture's clock stands still at 12:00:00. With a running clock the elapsed time in the
    // record could differ between two runs that are otherwise equal.
    context.clock = f.context.clock;
    f.data_file.open(f.folder.path());

    RunOutput out;
    out.finished = run_genetic_algorithm(context, p, f.tables);
    f.data_file.close();
    out.trace = display.trace_lines;
    out.costs = display.cost_lines;
    out.chart = display.chart_points;
    out.layouts_shown = display.layouts;
    out.record = record_fields(f.history.back());
    out.data_file = read_text_file(f.folder.path() / "eksperyment.dat");
    out.optimum = read_text_file(f.folder.path() / "optimum");
    // A loaded network is not written out, so the text stays empty for it in every run compared.
    if (!c.loaded)
        out.generated_network = read_text_file(f.folder.path() / generated_network_file_name);
    out.evaluations = f.evaluation_count.load();
    out.seed_after = f.random.seed;
    out.network_after = f.network.layout();
    return out;
}

// The population priced on one thread, on two, on every core and on an uneven
// count gives the same run, whatever operator and mode; also when a stop comes
// while the next generation is priced ahead (it is not counted).
TEST(GeneticAlgorithm, AnyThreadCountGivesTheSameRun)
{
    // A population of 61 or 64 cannot be split evenly by 7 threads, and the last two rows stop
    // after generations 2 and 3 of 6.
    const ThreadCase cases[] = {
        {"standard roulette", SelectionMode::standard, SelectionMethod::roulette, 64, 5, 0, false, 0},
        {"standard ranking", SelectionMode::standard, SelectionMethod::ranking, 64, 10, 0, false, 0},
        {"standard tournament", SelectionMode::standard, SelectionMethod::tournament, 64, 3, 0, false, 0},
        {"elite roulette", SelectionMode::elite, SelectionMethod::roulette, 64, 0, 5, false, 0},
        {"elite ranking", SelectionMode::elite, SelectionMethod::ranking, 64, 0, 9, false, 0},
        {"elite tournament", SelectionMode::elite, SelectionMethod::tournament, 64, 0, 3, false, 0},
        {"odd population", SelectionMode::standard, SelectionMethod::roulette, 61, 10, 0, false, 0},
        {"everything protected", SelectionMode::standard, SelectionMethod::ranking, 64, 100, 0, false, 0},
        {"loaded flags", SelectionMode::standard, SelectionMethod::tournament, 64, 5, 0, true, 0},
        {"loaded flags elite", SelectionMode::elite, SelectionMethod::roulette, 64, 0, 4, true, 0},
        {"stopped", SelectionMode::standard, SelectionMethod::roulette, 64, 5, 0, false, 2},
        {"stopped elite", SelectionMode::elite, SelectionMethod::tournament, 64, 0, 5, false, 3},
    };
    for (const ThreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The run on one thread is the reference for the others.
        const RunOutput one = run_on_threads(c, 1);
        EXPECT_EQ(one.finished, c.stop_after == 0);
        const std::int32_t generations = c.stop_after == 0 ? 6 : c.stop_after;
        // A full run prices 64 x 7 = 448 layouts, one stopped after generation 2 only 64 x 3 =
        // 192. A generation priced ahead when the stop came must not be in the count.
        EXPECT_EQ(one.evaluations, std::int64_t{c.population} * (generations + 1));
        // 0 asks for every core, so that run's thread count depends on the machine.
        for (unsigned threads : {2u, 0u, 7u}) {
            SCOPED_TRACE(threads);
            const RunOutput other = run_on_threads(c, threads);
            // Trace and record are compared on their own first, because the printed form of a
            // whole RunOutput gives only the number of trace lines and leaves the record out.
            EXPECT_EQ(other.trace, one.trace);
            EXPECT_EQ(other.record, one.record);
            EXPECT_EQ(other, one);
        }
    }
}

// A loaded network whose weights add up to 0 cannot be priced: the run stops
// before its first evaluation and appends no record.
TEST(GeneticAlgorithm, ZeroCallWeight)
{
    const GaParameters p = parameters_of(4, 10, 2, SelectionMode::standard, SelectionMethod::roulette);
    GaFixture f;
    // The cells keep the call weight they are created with, which is 0, so the sum the cost is
    // divided by is 0.
    f.network = Network(4);
    // Needed for the error to occur: a random network would draw new weights over the zeros.
    f.context.random_network = false;
    f.prepare(p);
    EXPECT_THROW(run_genetic_algorithm(f.context, p, f.tables), ZeroCallWeightError);
    // The exception ends the run before either the history or the evaluation count has been
    // touched.
    EXPECT_TRUE(f.history.empty());
    EXPECT_EQ(f.evaluation_count.load(), 0);
}

} // namespace
} // namespace rcplan::ga
