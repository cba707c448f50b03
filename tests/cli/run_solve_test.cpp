// rcplan run --method solve against rcplan solve, both built programs on temporary
// working folders.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/network.h"
#include "core/network_file.h"
#include "core/text_file.h"
#include "tests/support/files.h"
#include "tests/support/rcplan_binary.h"
#include "tests/support/temporary_folder.h"

namespace rcplan {
namespace {

using testing::read_file;
using testing::run_rcplan;
using testing::TemporaryFolder;

// The same options and seed with an evaluation budget give the same search: the
// printed cost and layout of rcplan solve are those of the run's record, and both
// leave the same Files/optimum (and generated network).
TEST(RunSolve, RunMethodSolveIsRcplanSolve)
{
    // The options go unchanged to both commands, so a difference in the results can come only from
    // the command itself.
    struct Case {
        const char* name;
        std::vector<std::string> options;  // of both commands
    };
    // Each case sets --evaluations, because a search that ends on a count can be repeated exactly
    // while one that ends on the clock cannot. The last case also gives 600 seconds, far more than
    // 5000 evaluations should need, so the count is what ends it.
    const Case cases[] = {
        {"generated network, two threads",
         {"--network-size", "7", "--seed-value", "5", "--threads", "2", "--evaluations", "40000"},
},
        {"generated network, the default seed, one thread", {"--network-size", "9", "--threads", "1",
                                                               "--evaluations", "20000"},
},
        {"literature model, decimal comma",
         {"--network-size", "8", "--seed-value", "11", "--threads", "3", "--evaluations", "30000", "--cost-model",
          "literature", "--decimal-separator", ","},
},
        {"loaded network", {"--network", "net.txt", "--threads", "2", "--evaluations", "25000"},
},
        {"loaded network, seed value", {"--network", "net.txt", "--seed-value", "3", "--threads", "1",
                                        "--evaluations", "25000"},
},
        {"both budgets, the evaluations spent first",
         {"--network-size", "6", "--seed-value", "2", "--threads", "1", "--evaluations", "5000", "--seconds", "600"},
},
    };
    // A 6 by 6 network, hence the 36 cells filled below.
    Network loaded(6);
    // The products are taken before the remainders: cell 9 gets 5 + 99 % 97 = 7 and 1 + 153 % 150
    // = 4, with flag 0 as 9 is not a multiple of 4. The added 5 and 1 keep both numbers above zero
    // in every cell, since a network whose weights sum to 0 is refused.
    for (std::int32_t p = 0; p < 36; ++p)
        loaded[p] = Cell{p % 4 == 0 ? 1 : 0, 5 + 11 * p % 97, 1 + 17 * p % 150};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both commands write Files/optimum under their working folder, so each gets its own; in a
        // shared one the second would overwrite the file it is compared with.
        TemporaryFolder solve_folder;
        TemporaryFolder run_folder;
        // Written for the generated cases too, whose options simply do not name it.
        for (const TemporaryFolder* folder : {&solve_folder, &run_folder})
            write_text_file(folder->path() / "net.txt", network_file_text(loaded));

        std::vector<std::string> solve_arguments = {"solve", "--json"};
        solve_arguments.insert(solve_arguments.end(), c.options.begin(), c.options.end());
        const auto solved = run_rcplan(solve_arguments, solve_folder.path());
        // A failed ASSERT leaves the whole test, not just this case, so the output is parsed below
        // only after a successful exit.
        ASSERT_EQ(solved.exit_code, 0) << solved.err;

        // With --quiet the run's results are read from h.json alone, and both output streams are
        // expected to stay empty.
        std::vector<std::string> run_arguments = {"run", "--method", "solve", "--history", "h.json", "--quiet"};
        run_arguments.insert(run_arguments.end(), c.options.begin(), c.options.end());
        const auto ran = run_rcplan(run_arguments, run_folder.path());
        ASSERT_EQ(ran.exit_code, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
        EXPECT_EQ(ran.out, "");

        const auto solve_json = nlohmann::json::parse(solved.out);
        const auto history = nlohmann::json::parse(read_file(run_folder.path() / "h.json"));
        // Checked before history[0] is used, as indexing a const JSON array past its end is
        // undefined.
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0]["method"], "Rozwiązanie najlepsze");
        EXPECT_EQ(history[0]["best_layout"], solve_json["layout"]);
        // Costs are compared as text, so the decimal comma case also checks the separator, not
        // just the value.
        EXPECT_EQ(history[0]["best_cost"], solve_json["cost_text"]);
        // The history keeps the count as a string while solve prints a number, hence the
        // conversion.
        EXPECT_EQ(history[0]["evaluations"], std::to_string(solve_json["evaluations"].get<std::int64_t>()));
        EXPECT_EQ(read_file(run_folder.path() / "Files/optimum"), read_file(solve_folder.path() / "Files/optimum"));
        // What solve left decides what is expected of run: either both folders hold a generated
        // network with the same content, or neither has the file.
        const bool generated = std::filesystem::exists(solve_folder.path() / "Files" / generated_network_file_name);
        EXPECT_EQ(std::filesystem::exists(run_folder.path() / "Files" / generated_network_file_name), generated);
        if (generated) {
            EXPECT_EQ(read_file(run_folder.path() / "Files" / generated_network_file_name),
                      read_file(solve_folder.path() / "Files" / generated_network_file_name));
        }
    }
}

// The solver's budget as rcplan run reads it: the window's range of seconds, and a
// run of several that continues the generator searches each time with a new seed.
TEST(RunSolve, BudgetChecksAndRunsThatContinue)
{
    TemporaryFolder folder;
    const auto refused = run_rcplan({"run", "--method", "solve", "--network-size", "5", "--seconds", "0.01"},
                                    folder.path());
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err, "Czas rozwiązania musi wynosić od 0.1 do 3600 sekund.\n");
    // This has to come before the next command, which works in the same folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Files/optimum"));

    const auto ran = run_rcplan({"run", "--method", "solve", "--network-size", "12", "--seed", "continue", "--runs",
                                 "2", "--threads", "1", "--evaluations", "3000", "--history", "h.json", "--quiet"},
                                folder.path());
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    const auto history = nlohmann::json::parse(read_file(folder.path() / "h.json"));
    ASSERT_EQ(history.size(), 2u);
    // The second run draws another network from the state the first left.
    EXPECT_NE(history[0]["best_layout"], history[1]["best_layout"]);
    // The budget applies to each run in full: two runs record 3000 evaluations each, not 1500.
    for (const auto& record : history)
        EXPECT_EQ(record["evaluations"], "3000");
}

// The progress bar of a solver's run counts its evaluations, or the milliseconds of
// its time budget, and ends full for a run that spent its budget.
TEST(RunSolve, ProgressBarCountsTheBudget)
{
    // The second budget is shown in milliseconds, 0.3 s giving 300. The closing bracket and the
    // trailing space pin both ends of the counter, so 300/3000 would not match.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--evaluations", "20000"}, "] 20000/20000 "},
        {{"--seconds", "0.3"}, "] 300/300 "},
    };
    for (const auto& [budget, full] : cases) {
        SCOPED_TRACE(budget[0]);
        TemporaryFolder folder;
        std::vector<std::string> arguments = {"run", "--method", "solve", "--network-size", "8",
                                              "--threads", "1", "--progress", "--quiet"};
        arguments.insert(arguments.end(), budget.begin(), budget.end());
        const auto ran = run_rcplan(arguments, folder.path());
        ASSERT_EQ(ran.exit_code, 0) << ran.err;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(ran.err.rfind("\rrun 1/1 [", 0), 0u) << ran.err;
        // Each redraw starts with a carriage return, so the text after the last one is the bar's
        // final state. Searching from there keeps an earlier drawing from satisfying the check.
        const std::size_t last = ran.err.rfind('\r');
        ASSERT_NE(last, std::string::npos);
        EXPECT_NE(ran.err.find(full, last), std::string::npos) << ran.err.substr(last);
        EXPECT_EQ(ran.err.back(), '\n');
    }
}

// The line each run ends with on standard output, unless the output carries
// something else; every field is the run's record's.
TEST(RunSummary, OneLinePerRunUnlessTheOutputCarriesSomethingElse)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* step;  // how the line names when the best was found; empty: no line
    };
    const Case cases[] = {
        {"genetic algorithm, two runs", {"--iterations", "5", "--population", "20", "--runs", "2"}, " at generation "},
        {"tabu search", {"--method", "tabu", "--iterations", "5", "--threads", "1"}, " at step "},
        {"solver", {"--method", "solve", "--evaluations", "2000", "--threads", "1"}, " found at "},
        {"quiet", {"--iterations", "5", "--population", "20", "--quiet"}, ""},
        {"json", {"--iterations", "5", "--population", "20", "--json"}, ""},
        {"trace pane on standard output", {"--iterations", "2", "--population", "10", "--trace", "-"}, ""},
        {"cost pane on standard output", {"--iterations", "2", "--population", "10", "--costs", "-"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        std::vector<std::string> arguments = {"run", "--network-size", "6", "--history", "h.json"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto result = run_rcplan(arguments, folder.path());
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const auto history = nlohmann::json::parse(read_file(folder.path() / "h.json"));
        // Wrapped in string_view because comparing the const char* directly would compare
        // addresses, not text.
        if (std::string_view(c.step).empty()) {
            EXPECT_EQ(result.out.find("run 1: "), std::string::npos) << result.out;
            continue;
        }
        // Holds the lines accepted so far; its length is also the offset in result.out where the
        // next line starts.
        std::string expected;
        for (std::size_t k = 0; k < history.size(); ++k) {
            const auto& record = history[k];
            const std::string start = "run " + std::to_string(k + 1) + ": best cost " +
                                      record["best_cost"].get<std::string>() + c.step;
            const std::string end = ", " + record["evaluations"].get<std::string>() + " evaluations, ";
            const std::size_t line_end = result.out.find('\n', expected.size());
            ASSERT_NE(line_end, std::string::npos) << result.out;
            const std::string line = result.out.substr(expected.size(), line_end - expected.size());
            EXPECT_EQ(line.rfind(start, 0), 0u) << line;
            // The solver's line goes on with something other than best_generation, so only the
            // other methods are compared. For them the text between start and the first comma is
            // the number: "at generation 3, ..." yields "3". This relies on the cost having no
            // comma.
            if (std::string_view(c.step) != " found at ") {
                EXPECT_EQ(line.substr(start.size(), line.find(',') - start.size()), record["best_generation"]) << line;
            }
            EXPECT_NE(line.find(end), std::string::npos) << line;
            const std::string folder_text = " s, results in " + (folder.path() / "Files").string();
            EXPECT_EQ(line.substr(line.size() - folder_text.size()), folder_text) << line;
            expected += line + "\n";
        }
        // The lines were cut from the output itself, so this fails when anything follows the last
        // run's line.
        EXPECT_EQ(result.out, expected);
    }
}

} // namespace
} // namespace rcplan
