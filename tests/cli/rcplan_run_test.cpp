// The built rcplan, run on temporary working folders.

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/check_messages.h"
#include "control/run_command.h"
#include "core/network_file.h"
#include "tests/support/recording_display.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"
#include "tests/cli/worked_network.h"
#include "tests/support/recording_window.h"

namespace rcplan {
namespace {

using testing::read_file;
using namespace testing::check_messages;
using testing::run_rcplan;
using testing::TemporaryFolder;

// Ends every line with a newline, the last one too, so the result can be compared with a whole
// pane file; no lines give an empty text.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}


// A population of 20 over 4 iterations gives the 100 evaluations expected below: 20 x (4 + 1), the
// starting population and four more.
const std::vector<std::string> small_run = {"run",          "--iterations", "4",       "--network-size", "5",
                                            "--population", "20",           "--trace", "trace.txt",      "--costs",
                                            "costs.txt",    "--history",    "h.json",  "--json"};

// The command line writes what the run command shows: trace, cost lines, result
// files, the record and the summary.
TEST(RcplanRun, SameAsTheRunCommand)
{
    // Each run gets its own folder, since both write a Files folder below their working directory
    // and the results are compared afterwards.
    TemporaryFolder cli;
    const auto result = run_rcplan(small_run, cli.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");

    TemporaryFolder direct;
    Session session;
    session.start_directory = direct.path();
    RunControls controls;
    // The first three texts repeat small_run. The others stand for options small_run leaves out,
    // so a default changed on the command line alone can show up as a difference below.
    controls.iteration_text = "4";
    controls.network_size_text = "5";
    controls.population_text = "20";
    controls.seed_text = "z ziarnem";
    controls.elite_percent_text = "5";
    controls.elite_size_text = "5";
    controls.crossover_text = "0.8";
    controls.mutation_text = "0.01";
    rcplan::testing::RecordingWindow window;
    RecordingDisplay display;
    // This has to stop the test on failure: session.history[0] is read below and exists only after
    // a completed run.
    ASSERT_TRUE(run_command(session, controls, window, display).outcome.has_value());

    EXPECT_EQ(read_file(cli.path() / "trace.txt"), joined(display.trace_lines));
    EXPECT_EQ(read_file(cli.path() / "costs.txt"), joined(display.cost_lines));
    // The generated network is among these files, so both runs must have drawn the same network as
    // well as reached the same results.
    for (const char* name : {"range.dat", "eksperyment.dat", "optimum", "siec_wygenerowana.txt"})
        EXPECT_EQ(read_file(cli.path() / "Files" / name), read_file(direct.path() / "Files" / name)) << name;

    const auto history = nlohmann::json::parse(read_file(cli.path() / "h.json"));
    ASSERT_EQ(history.size(), 1u);
    // The record comes from the direct run and the JSON from the command line's run, so the
    // comparisons below also depend on both starting from the same seed.
    const eksperyment& record = session.history[0];
    const auto& json = history[0];
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> field_order = {
        "stats", "method", "population_size", "iteration_count", "network_size", "mutation_probability",
        "crossover_probability", "unused_8", "unused_9", "unused_10", "unused_11", "selection_mode", "unused_13",
        "elite_size", "selection_method", "best_layout", "best_cost", "best_generation", "neighbourhood_size",
        "initial_set_size", "neighbourhood_operator", "tabu_interval", "elapsed_time", "evaluations"};
    // nlohmann::json sorts its keys; the file keeps the record's order.
    const std::string text = read_file(cli.path() / "h.json");
    // Each search starts where the previous key was found, so a key written too early is not found
    // again and fails the assertion. The quotes in the search text keep "method" from matching
    // inside "selection_method".
    std::size_t at = 0;
    for (const std::string& key : field_order) {
        const std::size_t found = text.find("\"" + key + "\"", at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_EQ(json["method"], "Algorytm genetyczny");
    EXPECT_EQ(json["best_layout"], record.best_layout);
    EXPECT_EQ(json["best_cost"], record.best_cost);
    // The record keeps this count as text, while the summary below gives it as the number 100.
    EXPECT_EQ(json["evaluations"], "100");
    EXPECT_EQ(json["elite_size"], "5% populacji");
    // One entry for each of the 4 iterations, each holding the generation number, minimum, average
    // and maximum. Entry 1 carries the number 1, so the numbering starts at 0.
    ASSERT_EQ(json["stats"].size(), 4u);
    EXPECT_EQ(json["stats"][1][0], 1);
    // The doubles are compared exactly, so the file must hold enough digits for each value to read
    // back unchanged.
    EXPECT_EQ(json["stats"][1][1].get<double>(), record.stats[1].minimum);
    EXPECT_EQ(json["stats"][1][2].get<double>(), record.stats[1].average);
    EXPECT_EQ(json["stats"][1][3].get<double>(), record.stats[1].maximum);

    const auto summary = nlohmann::json::parse(result.out);
    EXPECT_EQ(summary["best_cost"].get<double>(), session.ga.run_best_cost);
    EXPECT_EQ(summary["best_layout"], record.best_layout);
    // The session's index is one below the number shown: index 0 appears in the summary as
    // generation 1.
    EXPECT_EQ(summary["best_generation"], session.ga.run_best_generation + 1);
    EXPECT_EQ(summary["evaluation_count"], 100);
    EXPECT_EQ(summary["seed"], session.random.seed);
    // The elapsed time differs from run to run, so only the length of its text is checked.
    EXPECT_EQ(summary["elapsed_time"].get<std::string>().size(), 8u);
}

// A failed check prints each message it shows on its own line and exits 2; an
// option no window input could hold is refused the same way.
TEST(RcplanRun, FailedChecks)
{
    // messages is the whole expected error output, so an extra, missing or reordered line fails
    // the case.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string messages;
    };
    // One bad input can give two messages: "abc" fails the conversion and then the range check, in
    // that order. An empty population is a valid list item, refused only by the run's own check,
    // while 7 is refused as an option value. 4294967296 is 2^32, one above the largest seed
    // accepted.
    const Case cases[] = {
        {"population none", {"--population", ""}, std::string(population_parameter) + "\n"},
        {"seed none", {"--seed", "none"}, std::string(seed_parameter) + "\n"},
        {"iterations text",
         {"--iterations", "abc"},
         not_integer(ga_iterations_conversion, "abc") + "\n" + ga_iterations_range + "\n"},
        {"comma with a point locale",
         {"--decimal-separator", ".", "--pc", "0,5"},
         not_floating(crossover_conversion, "0,5") + "\n" + crossover_range + "\n"},
        {"network size", {"--network-size", "101"}, std::string(network_size_range) + "\n"},
        {"elite mode without an elite", {"--mode", "elite", "--elite-size", ""},
         std::string(elite_size_parameter) + "\n"},
        {"tabu operator none", {"--method", "tabu", "--operator", "none"},
         std::string(operator_parameter) + "\n"},
        {"tabu interval none", {"--method", "tabu", "--tabu-interval", ""}, std::string(tabu_interval_parameter) + "\n"},
        {"not a seed word", {"--seed", "bogus"}, "--seed: 'bogus' is not one of fixed, continue, none\n"},
        {"not a list item", {"--population", "7"},
         "--population: '7' is not an item of the list (100 to 10 by 10, or empty for none)\n"},
        {"seed value in hexadecimal", {"--seed-value", "0x10"},
         "--seed-value: '0x10' is not a decimal number from 0 to 4294967295\n"},
        {"seed value above 32 bits", {"--seed-value", "4294967296"},
         "--seed-value: '4294967296' is not a decimal number from 0 to 4294967295\n"},
        {"seed value negative", {"--seed-value", "-1"},
         "--seed-value: '-1' is not a decimal number from 0 to 4294967295\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        std::vector<std::string> arguments = {"run", "--iterations", "2", "--network-size", "4"};
        // The case's options follow the common ones, so cases that repeat --iterations or
        // --network-size rely on the later value winning.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = run_rcplan(arguments, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, c.messages);
        // A refused run must leave standard output empty, so that nothing there can be taken for a
        // result.
        EXPECT_EQ(result.out, "");
    }
}

// After several runs the pane files hold the last run's lines only: every
// clearing of a pane empties its file.
TEST(RcplanRun, SeveralRunsInOneSession)
{
    TemporaryFolder two;
    // Both runs happen in one process and share its trace and cost files, which is what makes the
    // clearing visible.
    const auto result = run_rcplan({"run", "--runs", "2", "--seed", "continue", "--iterations", "2",
                                    "--network-size", "4", "--population", "10", "--trace", "trace.txt", "--costs",
                                    "costs.txt", "--history", "h.json"},
                                   two.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string trace = read_file(two.path() / "trace.txt");
    // rfind with position 0 tests only the start of the text. The search from position 1 then
    // looks for a second heading, which would be there if the first run's lines had stayed.
    EXPECT_EQ(trace.rfind("-----------Genererowanie populacji poczatkowej\n", 0), 0u);
    EXPECT_EQ(trace.find("-----------Genererowanie", 1), std::string::npos);
    const std::string costs = read_file(two.path() / "costs.txt");
    // Two iterations give two cost lines; without the clearing there would be four.
    EXPECT_EQ(std::count(costs.begin(), costs.end(), '\n'), 2);
    const auto history = nlohmann::json::parse(read_file(two.path() / "h.json"));
    // Unlike the pane files, the history gathers the records of both runs.
    ASSERT_EQ(history.size(), 2u);
    // The second run continued the generator, so it is not the first one again.
    EXPECT_NE(history[0]["stats"], history[1]["stats"]);
}

// What one rcplan run leaves that depends on its draws.
struct SeededRun {
    std::string trace;
    nlohmann::json summary;
    nlohmann::json stats;  // of every run, in order
};

// Runs rcplan with small common settings, then the method's options, then the seed's, and returns
// the parts that can be compared between runs. It uses EXPECT because a fatal assertion cannot be
// used in a function that returns a value; if the run leaves no JSON, the parse throws and the
// test still fails.
SeededRun seeded_run(const std::vector<std::string>& method, const std::vector<std::string>& seed)
{
    TemporaryFolder folder;
    std::vector<std::string> arguments = {"run", "--iterations", "4", "--network-size", "5", "--trace", "trace.txt",
                                          "--history", "h.json", "--json"};
    arguments.insert(arguments.end(), method.begin(), method.end());
    arguments.insert(arguments.end(), seed.begin(), seed.end());
    const auto result = run_rcplan(arguments, folder.path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    SeededRun run{read_file(folder.path() / "trace.txt"), nlohmann::json::parse(result.out), nlohmann::json::array()};
    for (const auto& record : nlohmann::json::parse(read_file(folder.path() / "h.json")))
        run.stats.push_back(record["stats"]);
    // The summaries are compared whole, and the elapsed time would make equal runs look different.
    run.summary.erase("elapsed_time");
    return run;
}

// --seed-value S starts the first run from seed S, so a run with S replays: the
// same S gives the same run, another S another one; 1 is the start without it.
// With --seed fixed every run restarts at S, with continue the first run starts
// at S and the next ones go on.
TEST(RcplanRun, SeedValueReplaysARun)
{
    // The method's name must stay the second item of each list, since method[1] labels the
    // failures.
    const std::vector<std::vector<std::string>> methods = {
        {"--method", "ga", "--population", "10"},
        {"--method", "tabu", "--operator", "pair", "--neighbourhood", "set", "--initial-set", "4"},
    };
    for (const auto& method : methods) {
        SCOPED_TRACE(method[1]);
        // This single run from 2024 is the reference for all the comparisons below.
        const SeededRun first = seeded_run(method, {"--seed-value", "2024"});
        const SeededRun again = seeded_run(method, {"--seed-value", "2024"});
        EXPECT_EQ(again.trace, first.trace);
        EXPECT_EQ(again.summary, first.summary);
        // Two summaries with null fields would also compare equal, so the main results are checked
        // to be present.
        for (const char* key : {"best_cost", "best_layout", "best_generation", "evaluation_count"})
            EXPECT_FALSE(first.summary[key].is_null()) << key;

        // Different seeds could still end in the same best layout on a 5 x 5 network. These two do
        // not, but a change in how numbers are drawn may call for another pair.
        const SeededRun other = seeded_run(method, {"--seed-value", "2025"});
        EXPECT_NE(other.trace, first.trace);
        EXPECT_NE(other.summary["best_layout"], first.summary["best_layout"]);

        // Also compared with the run from 2024, to show that the option changes the start at all.
        const SeededRun plain = seeded_run(method, {});
        EXPECT_EQ(seeded_run(method, {"--seed-value", "1"}).trace, plain.trace);
        EXPECT_NE(plain.trace, first.trace);

        // The trace file keeps only the last run, so its equality with the reference shows that
        // the second run restarted at 2024 instead of going on.
        const SeededRun fixed = seeded_run(method, {"--runs", "2", "--seed", "fixed", "--seed-value", "2024"});
        EXPECT_EQ(fixed.trace, first.trace);
        EXPECT_EQ(fixed.summary, first.summary);
        ASSERT_EQ(fixed.stats.size(), 2u);
        EXPECT_EQ(fixed.stats[1], fixed.stats[0]);

        // Each run is compared with the one before it, so a restart at either the second or the
        // third run would be noticed.
        const SeededRun continued =
            seeded_run(method, {"--runs", "3", "--seed", "continue", "--seed-value", "2024"});
        ASSERT_EQ(continued.stats.size(), 3u);
        EXPECT_EQ(continued.stats[0], first.stats[0]);
        EXPECT_NE(continued.stats[1], continued.stats[0]);
        EXPECT_NE(continued.stats[2], continued.stats[1]);
    }
}

// With --network the size field holds the loaded size, whatever --network-size says.
TEST(RcplanRun, LoadedNetwork)
{
    TemporaryFolder folder;
    Network network(6);
    // The weights follow from the index, so the file is the same every time. Cell 8, for example,
    // gets call weight 8 % 9 + 1 = 9, update weight 56 % 13 = 4 and reporting 1. Call weights run
    // from 1 to 9, so their total cannot be zero.
    for (std::int32_t p = 0; p < 36; ++p) {
        network[p].call_weight = p % 9 + 1;
        network[p].update_weight = p * 7 % 13;
        network[p].reporting = p % 4 == 0 ? 1 : 0;
    }
    write_text_file(folder.path() / "six.txt", network_file_text(network));
    // 50 differs from the loaded size of 6, so the recorded size shows which of the two was used.
    const auto result = run_rcplan({"run", "--network", "six.txt", "--network-size", "50", "--iterations", "2",
                                    "--population", "10", "--history", "h.json"},
                                   folder.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto history = nlohmann::json::parse(read_file(folder.path() / "h.json"));
    EXPECT_EQ(history[0]["network_size"], "6");
    // With a loaded network nothing is generated, so the file for a generated one must not appear.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files" / "siec_wygenerowana.txt"));

    const auto bad = run_rcplan({"run", "--network", "missing.txt"}, folder.path());
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_NE(bad.err.find("missing.txt"), std::string::npos) << bad.err;
}

// A decimal comma: probabilities are read with it, the panes and the record show
// it, the data file keeps points.
TEST(RcplanRun, DecimalComma)
{
    TemporaryFolder folder;
    const auto result =
        run_rcplan({"run", "--decimal-separator", ",", "--pc", "0,5", "--pm", "0,125", "--iterations", "2",
                    "--network-size", "4", "--population", "10", "--costs", "costs.txt", "--history", "h.json"},
                   folder.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto history = nlohmann::json::parse(read_file(folder.path() / "h.json"));
    EXPECT_EQ(history[0]["crossover_probability"], "0,5");
    EXPECT_EQ(history[0]["mutation_probability"], "0,125");
    // One comma anywhere is enough here, while the data file below must not contain a single one.
    EXPECT_NE(read_file(folder.path() / "costs.txt").find(','), std::string::npos);
    EXPECT_EQ(read_file(folder.path() / "Files" / "eksperyment.dat").find(','), std::string::npos);
    EXPECT_NE(read_file(folder.path() / "Files" / "optimum").find(','), std::string::npos);
}

// SIGINT stops the run between generations: the files are complete and closed,
// the trace ends with the stop line, the record is kept, and the exit status is 130.
TEST(RcplanRun, InterruptStopsTheRun)
{
    TemporaryFolder folder;
    const std::filesystem::path trace = folder.path() / "trace.txt";
    // The run is made long, with 500 generations on a 40 x 40 network, so that the signal arrives
    // well before the last one.
    const auto result = run_rcplan(
        {"run", "--iterations", "500", "--network-size", "40", "--population", "100", "--trace", "trace.txt",
         "--history", "h.json"},
        folder.path(), [&](int pid) {
            // Once the trace has grown, the run is in its generations.
            const auto size = [&] {
                // The error_code form does not throw while the trace file does not exist yet; such
                // a file counts as size 0 and the wait goes on.
                std::error_code error;
                const auto bytes = std::filesystem::file_size(trace, error);
                return error ? 0 : bytes;
            };
            // Waits at most 3000 x 10 ms, about 30 seconds, and then sends the signal in any case,
            // so a trace that never grows cannot hang the test here.
            for (int wait = 0; wait < 3000 && size() < 4096; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(pid, SIGINT);
        });
    EXPECT_EQ(result.exit_code, 130) << result.err;
    const std::string text = read_file(trace);
    // The extra 1 is for the newline after the stop line, so this compares exactly the end of the
    // trace.
    EXPECT_EQ(text.substr(text.size() - std::string(stopped_trace_line).size() - 1),
              std::string(stopped_trace_line) + "\n");
    const auto history = nlohmann::json::parse(read_file(folder.path() / "h.json"));
    ASSERT_EQ(history.size(), 1u);
    // The number of recorded generations is not known beforehand. It is taken from the record, and
    // the other files must agree with it.
    const std::size_t generations = history[0]["stats"].size();
    EXPECT_LT(generations, 500u);
    // The record keeps the requested number of iterations beside the number completed.
    EXPECT_EQ(history[0]["iteration_count"], "500");
    EXPECT_EQ(history[0]["completed_count"], std::to_string(generations));
    const std::string data = read_file(folder.path() / "Files" / "eksperyment.dat");
    EXPECT_EQ(static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')), generations);
    // The plotted range ends at the last completed generation, not at 500: after 37 generations it
    // would be [1:37].
    EXPECT_EQ(read_file(folder.path() / "Files" / "range.dat"),
              "set xrange [1:" + std::to_string(generations) + "];load \"polecenie1.txt\"\r\n");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Files" / "optimum"));
}

// The 4 x 4 layout worked out by hand: call weights 1, update weights 0.
TEST(RcplanCost, WorkedExample)
{
    TemporaryFolder folder;
    testing::write_worked_network(folder.path() / "four.txt");

    const auto plain = run_rcplan({"cost", "four.txt", "--decimal-separator", "."}, folder.path());
    EXPECT_EQ(plain.exit_code, 0);
    EXPECT_EQ(plain.out, "4.875\n");  // (15 + 20 + 19 + 24) / 16
    // With --vicinity the grid of cell values comes before the cost. Its rows add up to 15, 20, 19
    // and 24, the sums used above.
    const auto grid = run_rcplan({"cost", "four.txt", "--vicinity", "--decimal-separator", ","}, folder.path());
    EXPECT_EQ(grid.out, "3 3 3 6\n4 4 6 6\n4 3 5 7\n3 7 7 7\n4,875\n");
    const auto bench = run_rcplan({"bench", "cost", "four.txt", "--repeat", "5"}, folder.path());
    EXPECT_EQ(bench.exit_code, 0);
    // The first word of the line is left out and only the cost after the first space is compared.
    // Without a space, substr would throw and fail the test.
    EXPECT_EQ(bench.out.substr(bench.out.find(' ')), " 4.875\n");
}

// Files that cannot be priced give exit status 2, one message and no output.
TEST(RcplanCost, BadFiles)
{
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The first file fails on its second line, so the message names the file and the line. The
    // second holds only valid integers and is refused later, because its call weights add up to
    // zero.
    const Case cases[] = {
        {"value", "1\r\nx\r\n", "bad.txt:2: 'x' is not a valid integer value\n"},
        {"zero call weight", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n",
         "Suma wag wywołań w sieci wynosi 0 - nie można obliczyć kosztu.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        write_text_file(folder.path() / "bad.txt", c.text);
        const auto result = run_rcplan({"cost", "bad.txt"}, folder.path());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
} // namespace rcplan
