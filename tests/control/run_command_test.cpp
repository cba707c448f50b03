/*
 * Drives a run from the window's controls to its record and checks what each stage leaves behind.
 * begin_run checks the controls and returns either messages or a prepared run with typed
 * parameters and an open data file; execute_run carries it out, finish_run turns the outcome into
 * messages and window updates, and run_command goes the whole way in one call. The stages share
 * the session, which holds the seed, evaluation count, network, data file and history. A test that
 * stops after a successful begin_run therefore closes the data file itself.
 */
#include "control/run_command.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "tests/support/check_messages.h"
#include "control/network_source.h"
#include "control_fixture.h"
#include "core/network_file.h"

namespace rcplan {
namespace {

using control_testing::file_text;
using namespace testing::check_messages;
using control_testing::SessionFixture;
using control_testing::small_ga_controls;
using control_testing::small_tabu_controls;
using testing::message_texts;
using Lines = std::vector<std::string>;

// What file_text gives for a file that does not exist. It is a plain pointer to fit
// CheckCase::range_file, so the text behind it has to end in a null character, as a literal does.
constexpr const char* no_file = testing::missing_file_text.data();

struct CheckCase {
    const char* name;
    // Applied to a fresh copy of the valid controls, so one case cannot influence the next.
    std::function<void(RunControls&)> change;
    // The whole list in order; an extra message fails the case as much as an absent one.
    std::vector<std::string> messages;
    // Shows how far the run got: 41 means the seed was not touched, 42 that the state moved on by
    // one, and 1 that the fixed seed was applied.
    std::uint32_t seed_after;   // the run starts from seed 41
    // Not owned: the cases point into a string of their test, which must outlive the table.
    const char* range_file;     // the range file after the failed run
    bool data_file_emptied;     // the previous data file replaced by an empty one
};

// Runs each case from seed 41 over a previous data file and checks that the run
// is abandoned with the case's messages, seed and result files, and nothing kept.
template <std::size_t count>
void expect_failed_checks(const CheckCase (&cases)[count], const RunControls& valid)
{
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        // 41 is unlike the other two outcomes, 42 and 1, so the seed alone tells which of the
        // three happened.
        f.session.random.seed = 41;
        // The previous data file can be written only once its folder exists, and begin_run has not
        // run yet.
        std::filesystem::create_directories(f.result(""));
        write_text_file(f.result("eksperyment.dat"), "previous\r\n");
        RunControls controls = valid;
        c.change(controls);
        const RunStart start = begin_run(f.session, controls, f.window, f.display);
        EXPECT_FALSE(start.run.has_value());
        EXPECT_EQ(message_texts(start.messages), c.messages);
        EXPECT_EQ(f.session.random.seed, c.seed_after);
        EXPECT_EQ(file_text(f.result("range.dat")), c.range_file);
        // In both tables the data file is emptied in exactly those cases that also leave a range
        // file; failures before that point keep the previous run's data.
        EXPECT_EQ(file_text(f.result("eksperyment.dat")), c.data_file_emptied ? "" : "previous\r\n");
        // A failed check must not leave the data file open, even when it was already emptied.
        EXPECT_FALSE(f.session.data_file.is_open());
        EXPECT_TRUE(f.session.history.empty());
    }
}

// Every failed check of the genetic algorithm branch: its messages in order, the
// seed policy already applied or not, and the result files it leaves.
TEST(RunCommandChecks, GeneticAlgorithmBranch)
{
    // The upper end is the preset's iteration count, 3. The file is written once the iterations
    // have passed their check, so the cases from the network size on expect it.
    const std::string range3 = "set xrange [1:3];load \"polecenie1.txt\"\r\n";
    // In this branch the seed is handled before the other inputs: a refused text still moves 41 to
    // 42, and with the preset's seed text the later failures find it at 1. A text that does not
    // convert gives two messages, the conversion dialog and then the range message, because a new
    // session holds no earlier value that would be in range.
    const CheckCase cases[] = {
        {"seed list empty", [](RunControls& c) { c.seed_text = ""; }, {seed_parameter}, 42,
         no_file, false},
        {"seed continues", [](RunControls& c) { c.seed_text = "bez ziarna "; c.population_text = ""; },
         {population_parameter}, 42, no_file, false},
        // A text no list offers is refused, never taken for an item; the seed moves on.
        {"seed none of the items", [](RunControls& c) { c.seed_text = "z Ziarnem"; }, {seed_parameter}, 42,
         no_file, false},
        {"selection mode none of the captions", [](RunControls& c) { c.selection_mode_caption = "elitarny"; },
         {selection_mode_parameter}, 1, no_file, false},
        {"population empty", [](RunControls& c) { c.population_text = ""; },
         {population_parameter}, 1, no_file, false},
        {"elite size empty in elite mode",
         [](RunControls& c) {
             // The elite size is read in elite mode alone; without this line the empty list would
             // pass unnoticed.
             c.selection_mode_caption = "z elity";
             c.elite_size_text = "";
         },
         {elite_size_parameter}, 1, no_file, false},
        {"elite percent empty", [](RunControls& c) { c.elite_percent_text = ""; },
         {elite_percent_parameter}, 1, no_file, false},
        {"iterations do not convert", [](RunControls& c) { c.iteration_text = "abc"; },
         {"dialog: " + not_integer(ga_iterations_conversion, "abc"),
          ga_iterations_range},
         1, no_file, false},
        {"iterations 0", [](RunControls& c) { c.iteration_text = "0"; }, {ga_iterations_range}, 1,
         no_file, false},
        {"iterations 501", [](RunControls& c) { c.iteration_text = "501"; },
         {ga_iterations_range}, 1, no_file, false},
        {"network size blank", [](RunControls& c) { c.network_size_text = " "; },
         {"dialog: " + not_integer(network_size_conversion, " "),
          network_size_range},
         1, range3.c_str(), true},
        {"network size 3", [](RunControls& c) { c.network_size_text = "3"; }, {network_size_range},
         1, range3.c_str(), true},
        {"network size 101", [](RunControls& c) { c.network_size_text = "101"; },
         {network_size_range}, 1, range3.c_str(), true},
        {"crossover does not convert", [](RunControls& c) { c.crossover_text = "0,5"; },
         {"dialog: " + not_floating(crossover_conversion, "0,5"),
          crossover_range},
         1, range3.c_str(), true},
        {"crossover 0", [](RunControls& c) { c.crossover_text = "0"; },
         {crossover_range}, 1, range3.c_str(), true},
        {"crossover above 1", [](RunControls& c) { c.crossover_text = "1.0001"; },
         {crossover_range}, 1, range3.c_str(), true},
        {"mutation negative", [](RunControls& c) { c.mutation_text = "-0.1"; },
         {mutation_range}, 1, range3.c_str(), true},
        {"mutation empty", [](RunControls& c) { c.mutation_text = ""; },
         {"dialog: " + not_floating(mutation_conversion, ""),
          mutation_range},
         1, range3.c_str(), true},
    };
    expect_failed_checks(cases, small_ga_controls());
}

TEST(RunCommandChecks, TabuSearchBranch)
{
    const std::string range3 = "set xrange [1:3];load \"polecenie1.txt\"\r\n";
    // The seed is handled later here than in the genetic algorithm branch: failures in the
    // iterations, the network size and the operator leave it at 41, a refused seed text gives 42,
    // and the checks behind it find 1.
    const CheckCase cases[] = {
        {"iterations do not convert", [](RunControls& c) { c.iteration_text = "x"; },
         {"dialog: " + not_integer(tabu_iterations_conversion, "x"),
          tabu_iterations_range},
         41, no_file, false},
        {"iterations 0", [](RunControls& c) { c.iteration_text = "0"; }, {tabu_iterations_range},
         41, no_file, false},
        {"network size 3", [](RunControls& c) { c.network_size_text = "3"; }, {network_size_range},
         41, range3.c_str(), true},
        {"operator empty", [](RunControls& c) { c.operator_text = ""; },
         {operator_parameter}, 41, range3.c_str(), true},
        {"operator none of the items", [](RunControls& c) { c.operator_text = "3 komórki"; },
         {operator_parameter}, 41, range3.c_str(), true},
        {"seed list empty", [](RunControls& c) { c.seed_text = ""; }, {seed_parameter}, 42,
         range3.c_str(), true},
        {"neighbourhood empty", [](RunControls& c) { c.neighbourhood_text = ""; },
         {neighbourhood_parameter}, 1, range3.c_str(), true},
        {"neighbourhood none of the items", [](RunControls& c) { c.neighbourhood_text = "Calosc"; },
         {neighbourhood_parameter}, 1, range3.c_str(), true},
        {"initial set empty for a random set",
         [](RunControls& c) {
             // The initial set is read for a random set alone, so the case has to choose one
             // before the empty text counts as an error.
             c.neighbourhood_text = "zbior";
             c.initial_set_text = "";
         },
         {initial_set_parameter}, 1, range3.c_str(), true},
        {"initial set that is no number",
         [](RunControls& c) {
             // Unlike the other numbers, this one gives a single message, without the "dialog: "
             // part and without a range message after it.
             c.neighbourhood_text = "zbior";
             c.initial_set_text = "abc";
         },
         {"'abc' is not a valid integer value"}, 1, range3.c_str(), true},
        {"initial set above the neighbourhood",
         [](RunControls& c) {
             // A 4 x 4 network has 16 single-cell neighbours, so a set of 17 asks for one more
             // than there are.
             c.neighbourhood_text = "zbior";
             c.initial_set_text = "17";
         },
         {initial_set_range}, 1, range3.c_str(), true},
        {"interval empty", [](RunControls& c) { c.tabu_interval_text = ""; },
         {tabu_interval_parameter}, 1, range3.c_str(), true},
    };
    expect_failed_checks(cases, small_tabu_controls());
}

// The run handed to the method carries the inputs as typed values.
TEST(RunCommand, PreparedRunCarriesTypedParameters)
{
    {
        SCOPED_TRACE("genetic algorithm, elite mode");
        SessionFixture f;
        RunControls controls = small_ga_controls();
        controls.selection_mode_caption = "z elity";
        controls.elite_size_text = "4";
        controls.selection_method = ga::SelectionMethod::tournament;
        const RunStart start = begin_run(f.session, controls, f.window, f.display);
        ASSERT_TRUE(start.run.has_value());
        EXPECT_EQ(start.run->method(), RunMethod::ga);
        // std::get throws if the run holds the other method's parameters, so a wrong choice of
        // method ends the test here.
        const ga::GaParameters& p = std::get<ga::GaParameters>(start.run->parameters);
        EXPECT_EQ(p.iteration_count, 3);
        EXPECT_EQ(p.network_size, 4);
        EXPECT_EQ(p.population_size, 10);
        EXPECT_EQ(p.selection_mode, ga::SelectionMode::elite);
        EXPECT_EQ(p.selection_method, ga::SelectionMethod::tournament);
        EXPECT_EQ(p.elite_size, 4);
        EXPECT_EQ(p.crossover_probability, 0.8);
        EXPECT_EQ(p.mutation_probability, 0.05);
        // The elite is described by its size in this mode; in standard mode the record shows a
        // percentage such as "5% populacji".
        EXPECT_EQ(ga::elite_text(p), "4 chromosomów");
        // No method runs here to finish with the data file that begin_run opened, so the test
        // closes it.
        f.session.data_file.close();
    }
    struct Case {
        const char* name;
        const char* operator_text;
        const char* neighbourhood_text;
        tabu::NeighbourhoodKind kind;
        tabu::NeighbourhoodSize size;
        std::int32_t initial_set_size;
    };
    const Case cases[] = {
        {"pairs, random set", "2 komórki", "zbior", tabu::NeighbourhoodKind::pair_moves,
         tabu::NeighbourhoodSize::random_set, 7},
        // The initial set list is not read for the whole neighbourhood: the kept value stays.
        {"single cells, whole", "1 komórka", "calosc", tabu::NeighbourhoodKind::single_moves,
         tabu::NeighbourhoodSize::whole, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        RunControls controls = small_tabu_controls();
        controls.operator_text = c.operator_text;
        controls.neighbourhood_text = c.neighbourhood_text;
        // Both cases offer 7, so the 0 expected for the whole neighbourhood proves that the list
        // was not read.
        controls.initial_set_text = "7";
        controls.tabu_interval_text = "6";
        controls.tabu_threads = 3;
        const RunStart start = begin_run(f.session, controls, f.window, f.display);
        ASSERT_TRUE(start.run.has_value());
        EXPECT_EQ(start.run->method(), RunMethod::tabu);
        const TabuParameters& p = std::get<TabuParameters>(start.run->parameters);
        EXPECT_EQ(p.iteration_count, 3);
        EXPECT_EQ(p.network_size, 4);
        EXPECT_EQ(p.neighbourhood_operator, c.kind);
        EXPECT_EQ(p.neighbourhood_size, c.size);
        EXPECT_EQ(p.initial_set_size, c.initial_set_size);
        EXPECT_EQ(p.tabu_interval, 6);
        EXPECT_EQ(p.threads, 3u);
        // Turning the typed value back into text must give the list's own wording.
        EXPECT_EQ(tabu::neighbourhood_kind_text(p.neighbourhood_operator), c.operator_text);
        EXPECT_EQ(tabu::neighbourhood_size_text(p.neighbourhood_size), c.neighbourhood_text);
        f.session.data_file.close();
    }
}

// A run built from typed values alone, as a sweep builds it, is the run the same
// inputs give from the window.
TEST(RunCommand, TypedRunWithoutWindowTextsIsTheWindowsRun)
{
    // The fields not set here, such as the selection mode and method, keep their defaults. Those
    // have to agree with small_ga_controls, or the two runs compared below would part ways.
    ga::GaParameters ga;
    ga.iteration_count = 3;
    ga.network_size = 4;
    ga.population_size = 10;
    ga.elite_percent = 5;
    ga.crossover_probability = 0.8;
    ga.mutation_probability = 0.05;
    PreparedRun ga_run;
    ga_run.parameters = ga;
    TabuParameters tabu;
    tabu.iteration_count = 3;
    tabu.network_size = 4;
    tabu.tabu_interval = 3;
    // The typed run does not pass through begin_run, so the test asks beforehand whether the
    // neighbourhood values would be refused.
    ASSERT_EQ(neighbourhood_refusal(tabu).has_value(), false);
    PreparedRun tabu_run;
    tabu_run.parameters = tabu;

    // Each typed run is paired with the controls that describe the same inputs; a change to one
    // half needs the same change in the other.
    const std::pair<PreparedRun, RunControls> cases[] = {{ga_run, small_ga_controls()},
                                                          {tabu_run, small_tabu_controls()}};
    for (const auto& [typed, controls] : cases) {
        SCOPED_TRACE(method_word(typed.method()));
        SessionFixture window_run;
        ASSERT_TRUE(run_command(window_run.session, controls, window_run.window, window_run.display).outcome);

        SessionFixture f;
        // execute_run is called without begin_run, so the test sets up by hand what begin_run
        // would: the seed, the evaluation count, the weight generation flag and the result folder.
        // Seed 1 is where the window's run starts.
        f.session.random.seed = 1;
        f.session.evaluation_count = 0;
        f.session.generate_weights = true;
        ensure_result_folder(f.session.result_folder());
        const RunOutcome outcome = execute_run(f.session, typed, f.display);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::finished) << outcome.message.text();
        EXPECT_EQ(message_texts(finish_run(f.session, outcome, f.window)), Lines{});
        // Equal traces need the same random numbers drawn in the same order, so this compares the
        // course of the two runs and not just their results.
        EXPECT_EQ(f.display.trace_lines, window_run.display.trace_lines);
        EXPECT_EQ(f.display.cost_lines, window_run.display.cost_lines);
        ASSERT_EQ(f.session.history.size(), 1u);
        const eksperyment& record = f.session.history[0];
        const eksperyment& expected = window_run.session.history[0];
        EXPECT_EQ(record.best_layout, expected.best_layout);
        EXPECT_EQ(record.best_cost, expected.best_cost);
        EXPECT_EQ(record.elite_size, expected.elite_size);
        EXPECT_EQ(record.neighbourhood_operator, expected.neighbourhood_operator);
        EXPECT_EQ(record.evaluations, expected.evaluations);
        // An extra random draw in one run would leave another state here even if the best layouts
        // happened to agree.
        EXPECT_EQ(f.session.random.seed, window_run.session.random.seed);
    }
}

// The tabu search's record is complete when the run command returns, with the
// run's own elapsed time and evaluation count.
TEST(RunCommand, WholeTabuSearchRunFillsItsRecord)
{
    SessionFixture f;
    const RunResult result = run_command(f.session, small_tabu_controls(), f.window, f.display);
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(result.outcome->kind, RunOutcome::Kind::finished);
    EXPECT_EQ(message_texts(result.messages), Lines{});
    ASSERT_EQ(f.session.history.size(), 1u);
    const eksperyment& record = f.session.history[0];
    // 1 for the start layout, 2 for each of the 16 neighbours of 3 steps.
    EXPECT_EQ(f.session.evaluation_count.load(), 97);
    EXPECT_EQ(record.evaluations, "97");
    EXPECT_EQ(record.elapsed_time.size(), 8u) << record.elapsed_time;  // "hh:mm:ss"
    EXPECT_EQ(record.elapsed_time, f.session.elapsed_time);
    // The label is the last window call, and it shows the same text as the session and the record.
    EXPECT_EQ(f.window.calls.back(), "set_elapsed_label " + f.session.elapsed_time + " shown");
    EXPECT_EQ(record.neighbourhood_operator, "1 komórka");
    EXPECT_EQ(record.neighbourhood_size, "calosc");
    // No window call for what the method prepares itself.
    EXPECT_EQ(f.display.calls.front(), "replace_chart_title");
    EXPECT_EQ(f.display.chart_titles, Lines{"Wykres kosztów dla generowan"});
}

// Lists of the other mode or method are not read, so their being empty is no error.
TEST(RunCommandChecks, ListsNotReadAreNoError)
{
    struct Case {
        const char* name;
        std::function<void(RunControls&)> change;
    };
    const Case cases[] = {
        {"elite size in standard mode", [](RunControls& c) { c.elite_size_text = ""; }},
        {"elite percent in elite mode",
         [](RunControls& c) {
             // Elite mode takes its size from the other list, so the empty percentage must not
             // matter.
             c.selection_mode_caption = "z elity";
             c.elite_percent_text = "";
         }},
        {"tabu lists in a genetic algorithm run",
         [](RunControls& c) {
             c.operator_text = "";
             c.neighbourhood_text = "";
             c.tabu_interval_text = "";
         }},
        {"initial set with the whole neighbourhood",
         [](RunControls& c) {
             // Replaces the whole set of controls, which turns the case into a tabu search
             // although the loop starts from the genetic algorithm's preset.
             c = small_tabu_controls();
             c.initial_set_text = "";
         }},
        {"genetic algorithm lists in a tabu search run",
         [](RunControls& c) {
             c = small_tabu_controls();
             c.population_text = "";
             c.crossover_text = "";
             // Would fail to convert if it were read, so the case also covers a text that is wrong
             // and not merely empty.
             c.mutation_text = "x";
         }},
        {"bounds", [](RunControls& c) {
             // The upper bounds belong to the range: 500 passes where 501 is refused, 100 where
             // 101 is, and crossover may be exactly 1. The mutation text adds a very small
             // positive value in exponent notation.
             c.iteration_text = "500";
             c.network_size_text = "100";
             c.crossover_text = "1";
             c.mutation_text = "1E-300";
         }},
        {"lower bounds", [](RunControls& c) {
             // The lower bounds pass too, one above the refused values 0 and 3.
             c.iteration_text = "1";
             c.network_size_text = "4";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        RunControls controls = small_ga_controls();
        c.change(controls);
        const RunStart start = begin_run(f.session, controls, f.window, f.display);
        EXPECT_TRUE(start.run.has_value());
        EXPECT_EQ(message_texts(start.messages), Lines{});
        // Success leaves the data file open for the method, the opposite of what a failed check
        // does.
        EXPECT_TRUE(f.session.data_file.is_open());
        f.session.data_file.close();
    }
}

// After a successful run a conversion error keeps the old value, which is in range:
// only the dialog is shown, and the run is abandoned all the same.
TEST(RunCommandChecks, ConversionErrorWithAKeptValueAbandonsTheRun)
{
    SessionFixture f;
    // This whole run leaves a size of 4 in the session, the value that is kept when the empty text
    // below does not convert.
    ASSERT_TRUE(run_command(f.session, small_ga_controls(), f.window, f.display).outcome.has_value());
    RunControls controls = small_ga_controls();
    controls.network_size_text = "";
    // Counted after the first run, so the comparison at the end shows that the abandoned run added
    // no record.
    const std::size_t records = f.session.history.size();
    const RunStart start = begin_run(f.session, controls, f.window, f.display);
    EXPECT_FALSE(start.run.has_value());
    // On a new session the same mistake also gives the range message; here the kept 4 is in range,
    // so the dialog stands alone.
    EXPECT_EQ(message_texts(start.messages), Lines{"dialog: " + not_integer(network_size_conversion, "")});
    EXPECT_EQ(f.session.network_size, 4);
    // The file was emptied before the size was checked, so the first run's data is gone although
    // the second run did not start.
    EXPECT_EQ(file_text(f.result("eksperyment.dat")), "");
    EXPECT_EQ(f.session.history.size(), records);
}

// What a run does before its checks, even when the first check fails.
TEST(RunCommand, StartOfEveryRun)
{
    SessionFixture f;
    // The count and the flag start from values a new run must change, 77 to 0 and false to true,
    // so finding them changed proves that begin_run set them.
    f.session.evaluation_count = 77;
    f.session.generate_weights = false;
    RunControls controls = small_ga_controls();
    controls.selection_mode_caption = "z elity";
    controls.seed_text = "";
    const RunStart start = begin_run(f.session, controls, f.window, f.display);
    EXPECT_FALSE(start.run.has_value());
    EXPECT_EQ(f.session.evaluation_count.load(), 0);
    EXPECT_TRUE(f.session.generate_weights);
    // The selection mode reaches the session although the seed is refused afterwards.
    EXPECT_EQ(f.session.selection_mode, ga::SelectionMode::elite);
    EXPECT_EQ(f.window.calls,
              (Lines{"set_elapsed_label 00:00:00 hidden", "recreate_layout_windows", "optimum off", "chart off"}));
    // The chart title is replaced before the first check.
    EXPECT_EQ(f.display.calls, Lines{"replace_chart_title"});
    EXPECT_EQ(f.display.chart_titles, Lines{"Wykres kosztów dla populacji"});
    EXPECT_EQ(message_texts(start.messages), Lines{seed_parameter});
}

TEST(RunCommand, WholeGeneticAlgorithmRun)
{
    SessionFixture f;
    const RunResult result = run_command(f.session, small_ga_controls(), f.window, f.display);
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(result.outcome->kind, RunOutcome::Kind::finished);
    EXPECT_EQ(message_texts(result.messages), Lines{});
    // The first four calls come from begin_run before its checks. The second "chart off" still
    // comes before the end steps, which begin with "optimum on" and finish with the elapsed time.
    const Lines calls = {"set_elapsed_label 00:00:00 hidden",
                         "recreate_layout_windows",
                         "optimum off",
                         "chart off",
                         "chart off",
                         "optimum on",
                         "enable_history_buttons",
                         "auto_size on",
                         "set_elapsed_label " + f.session.elapsed_time + " shown"};
    EXPECT_EQ(f.window.calls, calls);
    // The run's display calls begin with what the checks prepare, before the method.
    const Lines prepared(f.display.calls.begin(), f.display.calls.begin() + 5);
    EXPECT_EQ(prepared, (Lines{"replace_chart_title", "size_view_window", "clear_chart", "clear_costs", "clear_trace"}));
    EXPECT_EQ(f.display.chart_titles, Lines{"Wykres kosztów dla populacji"});
    EXPECT_EQ(f.display.view_sizes, std::vector<std::int32_t>{4});
    // The count is four times the population of 10, in a run of three iterations. It has to change
    // with the preset.
    EXPECT_EQ(f.session.evaluation_count.load(), 40);
    ASSERT_EQ(f.session.history.size(), 1u);
    EXPECT_EQ(f.session.history[0].evaluations, "40");
    EXPECT_EQ(f.session.history[0].elite_size, "5% populacji");
    // begin_run opened the file and the completed run has closed it, so its contents can be read
    // below.
    EXPECT_FALSE(f.session.data_file.is_open());
    EXPECT_EQ(file_text(f.result("range.dat")), "set xrange [1:3];load \"polecenie1.txt\"\r\n");
    const std::string data = file_text(f.result("eksperyment.dat"));
    EXPECT_EQ(data.substr(0, 2), "1 ");
    // One line for each of the three iterations, matching the range [1:3] in the range file.
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 3);
    EXPECT_NE(file_text(f.result("optimum")), no_file);
    EXPECT_NE(file_text(f.result("siec_wygenerowana.txt")), no_file);
    EXPECT_EQ(f.session.network.size(), 4);
}

// "bez ziarna " on the first run starts at 1 as "z ziarnem" does; the next run
// continues from the state the first left, plus one.
TEST(RunCommand, SeedPolicyAcrossRuns)
{
    SessionFixture fixed;
    run_command(fixed.session, small_ga_controls(), fixed.window, fixed.display);
    SessionFixture free;
    RunControls controls = small_ga_controls();
    controls.seed_text = "bez ziarna ";
    run_command(free.session, controls, free.window, free.display);
    EXPECT_EQ(free.display.trace_lines, fixed.display.trace_lines);
    // The state the first run ended in; the next start is measured against it.
    const std::uint32_t after_first = free.session.random.seed;
    controls.seed_text = "";  // the failed check still moves the seed on
    begin_run(free.session, controls, free.window, free.display);
    EXPECT_EQ(free.session.random.seed, after_first + 1);

    // This session's state has moved on since its first run, so ending in the same state again
    // shows that the fixed seed restarted it.
    run_command(fixed.session, small_ga_controls(), fixed.window, fixed.display);
    // after_first comes from the other session; the comparison holds because both first runs
    // started at 1 and gave the same trace.
    EXPECT_EQ(fixed.session.random.seed, after_first);  // fixed seed: the same run again
}

// A run started at a chosen seed: "z ziarnem" restarts every run there, any other
// text starts the first run there and continues; 0 comes after the largest state.
TEST(RunCommand, StartSeedAt)
{
    struct Case {
        const char* name;
        std::uint32_t seed;
        const char* seed_text;
    };
    // When continuing, a start adds one to the state, so beginning at 0 relies on unsigned
    // wrap-around: 4294967295 + 1 is 0. The last case checks that the largest value is also
    // accepted as a fixed seed.
    const Case cases[] = {
        {"fixed", 2024, "z ziarnem"},
        {"continued", 2024, "bez ziarna "},
        {"continued from 0", 0, "bez ziarna "},
        {"fixed at the largest", 4294967295u, "z ziarnem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        start_seed_at(f.session, c.seed);
        RunControls controls = small_ga_controls();
        controls.seed_text = c.seed_text;
        // begin_run alone shows the seed a run starts from, before the method draws from it.
        ASSERT_TRUE(begin_run(f.session, controls, f.window, f.display).run.has_value());
        EXPECT_EQ(f.session.random.seed, c.seed);
        f.session.data_file.close();

        ASSERT_TRUE(run_command(f.session, controls, f.window, f.display).outcome.has_value());
        const std::uint32_t after = f.session.random.seed;
        ASSERT_TRUE(begin_run(f.session, controls, f.window, f.display).run.has_value());
        // With "z ziarnem" and 2024 the next start is at 2024 again; with the other text it is one
        // past the state the whole run ended in.
        EXPECT_EQ(f.session.random.seed, controls.seed_text == std::string("z ziarnem") ? c.seed : after + 1);
        f.session.data_file.close();
    }
}

TEST(RunCommand, LoadedNetworkWithoutCallWeights)
{
    SessionFixture f;
    // A new network's call weights are all zero, and so is their sum.
    Network network(4);
    write_text_file(f.folder.path() / "zero.txt", network_file_text(network));
    RunControls controls = small_ga_controls();
    // Loading accepts the file; it is begin_run that refuses the network, because no cost can be
    // computed with a sum of 0.
    ASSERT_FALSE(load_network(f.session, controls, f.folder.path() / "zero.txt").message);
    const RunStart start = begin_run(f.session, controls, f.window, f.display);
    EXPECT_FALSE(start.run.has_value());
    EXPECT_EQ(message_texts(start.messages), Lines{"Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu."});
    // The weights are checked after the data file has been emptied, so it is left empty, but
    // closed.
    EXPECT_EQ(file_text(f.result("eksperyment.dat")), "");
    EXPECT_FALSE(f.session.data_file.is_open());
    EXPECT_TRUE(f.session.history.empty());
}

// A result folder that cannot be made: the run ends with a message naming it.
TEST(RunCommand, ResultFolderCannotBeCreated)
{
    SessionFixture f;
    // An ordinary file takes the name of a folder on the way to the results, so creating the
    // folder fails with ENOTDIR.
    write_text_file(f.folder.path() / "Files", "not a folder");
    const RunStart start = begin_run(f.session, small_ga_controls(), f.window, f.display);
    EXPECT_FALSE(start.run.has_value());
    // result("") ends in a separator; parent_path drops it, so "a/b/" becomes "a/b", the form the
    // message uses.
    const std::string folder = f.result("").parent_path().string();
    // strerror supplies the system's own wording, so the expected text follows the platform.
    EXPECT_EQ(message_texts(start.messages),
              Lines{"cannot create folder '" + folder + "': " + std::strerror(ENOTDIR)});
}

// The best-layout file cannot be written: the run ends cleanly with a message
// naming the file, keeps its record with the statistics written, and the next run
// goes on.
TEST(RunCommand, BestLayoutFileCannotBeWritten)
{
    SessionFixture f;
    // A folder occupies the file's name, so opening it for writing fails with EISDIR while the
    // other result files can still be written.
    std::filesystem::create_directories(f.result("optimum"));
    const RunResult result = run_command(f.session, small_ga_controls(), f.window, f.display);
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(result.outcome->kind, RunOutcome::Kind::failed);
    EXPECT_EQ(result.outcome->message.text(),
              "cannot create file '" + f.result("optimum").string() + "': " + std::strerror(EISDIR));
    // The outcome's message is passed on once and nothing is added to it.
    EXPECT_EQ(result.messages, std::vector<RunMessage>{result.outcome->message});
    EXPECT_EQ(result.outcome->message.box, RunMessage::Box::warning);
    EXPECT_EQ(f.window.calls.back(), "chart off");  // none of the end steps
    EXPECT_FALSE(f.session.data_file.is_open());
    EXPECT_EQ(std::count(f.window.calls.begin(), f.window.calls.end(), "optimum on"), 0);
    ASSERT_EQ(f.session.history.size(), 1u);
    // The three iterations had finished before the best layout was written, so their statistics
    // are in the record and their lines in the data file.
    EXPECT_EQ(f.session.history[0].stats.size(), 3u);
    // The record's method stays empty after a failed run, so code that reads the history has to
    // allow for that.
    EXPECT_FALSE(f.session.history[0].method.has_value());
    const std::string data = file_text(f.result("eksperyment.dat"));
    EXPECT_EQ(std::count(data.begin(), data.end(), '\n'), 3);

    // Frees the name and runs again in the same session, which shows that the failure left nothing
    // behind to block the next run.
    std::filesystem::remove(f.result("optimum"));
    EXPECT_EQ(run_command(f.session, small_ga_controls(), f.window, f.display).outcome->kind,
              RunOutcome::Kind::finished);
}

// A stop requested while the worker runs ends the run as a finished one.
TEST(RunCommand, StopRequested)
{
    SessionFixture f;
    RunControls controls = small_ga_controls();
    // A count far above the 0 iterations completed, so the record can show the requested and the
    // completed number apart.
    controls.iteration_text = "100";
    const RunStart start = begin_run(f.session, controls, f.window, f.display);
    ASSERT_TRUE(start.run.has_value());
    // Set after begin_run, which clears the flag; a request made earlier would be lost.
    f.session.stop_requested = true;
    const RunOutcome outcome = execute_run(f.session, *start.run, f.display);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::stopped);
    // A stopped run gives no messages and still goes through the end steps, up to the elapsed
    // time.
    EXPECT_EQ(message_texts(finish_run(f.session, outcome, f.window)), Lines{});
    EXPECT_EQ(f.display.trace_lines.back(), stopped_trace_line);
    EXPECT_EQ(f.window.calls.back(), "set_elapsed_label " + f.session.elapsed_time + " shown");
    EXPECT_EQ(file_text(f.result("eksperyment.dat")), "");
    // The upper end is now the completed count, 0, and not the 100 iterations asked for.
    EXPECT_EQ(file_text(f.result("range.dat")), "set xrange [1:0];load \"polecenie1.txt\"\r\n");
    EXPECT_EQ(f.session.history.back().stats.size(), 0u);
    EXPECT_EQ(f.session.history.back().iteration_count, "100");
    EXPECT_EQ(f.session.history.back().completed_count, "0");
    EXPECT_EQ(f.display.step_labels.back(), "0");
    // The next run clears the request.
    EXPECT_TRUE(begin_run(f.session, controls, f.window, f.display).run.has_value());
    EXPECT_FALSE(f.session.stop_requested.load());
    // The second begin_run opened the file again, and no method follows to close it.
    f.session.data_file.close();
}

} // namespace
} // namespace rcplan
